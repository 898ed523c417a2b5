/*
 * Finds, extracts and replaces text by Lua patterns with a backtracking matcher that pays for its
 * work out of the sandbox's budget as it goes. The Lua entry points read their arguments, build
 * one MatchState per call and try start positions from left to right. Match and MatchItem walk the
 * pattern and call each other through the helpers for captures and repetitions, where a null
 * result means "undo and try something else". Reset must come before a new start position, and
 * Flush comes when the search ends, so the last uncharged steps are paid too. Plain finds skip the
 * matcher and are charged by length.
 */
#include "reports/scripting/lua_patterns.h"

#include "reports/scripting/lua_sandbox.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

// Errors leave these functions by Lua's own unwinding: their frames hold plain data only.
namespace {

constexpr int kMaxCaptures = 32;
// Both markers are stored in Capture::len. They are negative, so they can't be mistaken for a real
// length, which is 0 or more.
constexpr std::ptrdiff_t kCaptureUnfinished = -1;
constexpr std::ptrdiff_t kCapturePosition = -2;
constexpr int kMaxDepth = 200; // nested pattern items, as the C stack allows
constexpr char kEscape = '%';
constexpr char kSpecials[] = "^$*+?.([%-";
constexpr int kStepsPerCharge = 1024;
// A plain search or a copy reads about this many bytes in the time of one instruction.
constexpr std::size_t kBytesPerStep = 16;

struct Capture {
    const char* init;
    std::ptrdiff_t len;
};

// The pointers refer to strings that Lua owns, so those strings must stay on the stack or in
// upvalues for as long as the state is used. Entries of capture at level and above are stale or
// unset and must not be read.
struct MatchState {
    const char* subjectBegin;
    const char* subjectEnd;
    const char* patternEnd;
    lua_State* L;
    int level;
    int depth;
    int steps; // not yet charged
    Capture capture[kMaxCaptures];
};

// Doesn't return once the budget is spent: BudgetError unwinds straight through the matcher, so
// nothing after a charge can be relied on to clean up.
void Charge(lua_State* L, long long steps) {
    if (!LuaSandbox::Charge(L, steps))
        LuaSandbox::BudgetError(L);
}

// Steps are counted here and charged a thousand at a time (charging looks at the clock).
void AddSteps(MatchState& ms, int steps) {
    ms.steps += steps;
    if (ms.steps < kStepsPerCharge)
        return;
    // The whole sum is charged, not just 1024: with 1000 steps waiting, adding 100 charges 1100
    // and starts again from 0.
    steps = ms.steps;
    ms.steps = 0;
    Charge(ms.L, steps);
}

void Step(MatchState& ms) {
    AddSteps(ms, 1);
}

// Charges the steps not charged yet, when a search ends.
void Flush(MatchState& ms) {
    const int steps = ms.steps;
    ms.steps = 0;
    Charge(ms.L, steps);
}

// The ctype functions take values of 0 to 255, but a plain char may be signed: byte 0xE9 would
// reach them as a negative number. Range comparisons in sets need the unsigned value as well.
unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

// Finds the innermost capture still open by searching down from the newest. In "(a(b)c)" the first
// ')' closes capture 1, and the second skips it, now that it has a length, and closes capture 0.
// Position captures carry a different marker and are skipped too.
int CaptureToClose(MatchState& ms) {
    for (int level = ms.level - 1; level >= 0; --level)
        if (ms.capture[level].len == kCaptureUnfinished)
            return level;
    return luaL_error(ms.L, "invalid pattern capture");
}

// Turns the digit of a back reference into an index: '1' becomes 0, while '0' becomes -1 and is
// refused. A capture that is still open is refused as well, since it has no length to compare.
int CheckCapture(MatchState& ms, int c) {
    c -= '1';
    if (c < 0 || c >= ms.level || ms.capture[c].len == kCaptureUnfinished)
        return luaL_error(ms.L, "invalid capture index");
    return c;
}

// Returns the position just after the single item at p, where a repetition sign may stand: past
// "a", "%d" or "[a-z]". It also rejects malformed items, so the matching functions can read an
// item without checking its bounds again.
const char* ClassEnd(MatchState& ms, const char* p) {
    if (p >= ms.patternEnd)
        luaL_error(ms.L, "malformed pattern (ends with '%%')");
    switch (*p++) {
    case kEscape:
        if (p >= ms.patternEnd)
            luaL_error(ms.L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (p < ms.patternEnd && *p == '^')
            ++p;
        // The body runs before the test, so a ']' right after '[' or '[^' is a member of the set:
        // "[]]" is a set holding ']'. At the pattern's end the test reads Lua's terminating zero,
        // which is not ']', and the next round raises the error.
        do { // look for a ']'
            if (p >= ms.patternEnd)
                luaL_error(ms.L, "malformed pattern (missing ']')");
            if (*(p++) == kEscape && p < ms.patternEnd)
                ++p; // skip escapes (e.g. '%]')
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// An upper-case class letter negates the result: "%d" accepts '7' and "%D" rejects it. Anything
// that is not a class letter stands for itself, which is how "%." matches a dot.
bool MatchClass(int c, int cl) {
    bool result;
    switch (std::tolower(cl)) {
    case 'a':
        result = std::isalpha(c);
        break;
    case 'c':
        result = std::iscntrl(c);
        break;
    case 'd':
        result = std::isdigit(c);
        break;
    case 'l':
        result = std::islower(c);
        break;
    case 'p':
        result = std::ispunct(c);
        break;
    case 's':
        result = std::isspace(c);
        break;
    case 'u':
        result = std::isupper(c);
        break;
    case 'w':
        result = std::isalnum(c);
        break;
    case 'x':
        result = std::isxdigit(c);
        break;
    case 'z':
        result = c == 0;
        break;
    default:
        return cl == c;
    }
    return std::islower(cl) ? result : !result;
}

// p at the '[', classEnd at its ']'.
bool MatchBracketClass(int c, const char* p, const char* classEnd) {
    // The value to return when a member fits. A leading '^' flips it, so the loop is the same for
    // both kinds of set.
    bool matches = true;
    if (*(p + 1) == '^') {
        matches = false;
        ++p;
    }
    while (++p < classEnd) {
        if (*p == kEscape) {
            ++p;
            if (MatchClass(c, Byte(*p)))
                return matches;
        } else if (*(p + 1) == '-' && p + 2 < classEnd) {
            // A '-' makes a range only with a character on both sides before the ']'. In "[a-]"
            // the p + 2 test fails, so 'a' and '-' are two plain members.
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p))
                return matches;
        } else if (Byte(*p) == c) {
            return matches;
        }
    }
    return !matches;
}

// Tests one character against the item from p to ep, without its repetition sign. At the subject's
// end the answer is false, even for '.', which is what stops the repetition loops.
bool SingleMatch(MatchState& ms, const char* s, const char* p, const char* ep) {
    if (s >= ms.subjectEnd)
        return false;
    const int c = Byte(*s);
    switch (*p) {
    case '.':
        return true;
    case kEscape:
        return MatchClass(c, Byte(*(p + 1)));
    case '[':
        AddSteps(ms, int((ep - p) / std::ptrdiff_t(kBytesPerStep))); // a long set is read whole
        return MatchBracketClass(c, p, ep - 1);
    default:
        return Byte(*p) == c;
    }
}

const char* Match(MatchState& ms, const char* s, const char* p);

// Here p is at the two delimiters after "%b". For "%b()" on "(a(b)c)d" the depth goes 1, 2, 1, 0
// and the result points at 'd'. The closing character is tested first, so with two equal
// delimiters the match ends at the next one instead of nesting.
const char* MatchBalance(MatchState& ms, const char* s, const char* p) {
    if (p + 1 >= ms.patternEnd)
        luaL_error(ms.L, "malformed pattern (missing arguments to '%%b')");
    if (s >= ms.subjectEnd || *s != *p)
        return nullptr;
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < ms.subjectEnd) {
        Step(ms);
        if (*s == close) {
            if (--depth == 0)
                return s + 1;
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

// Counts how far the item repeats, then gives characters back until the rest of the pattern fits.
// For "a*a" on "aaa" it counts 3, the rest fails at the end, and with 2 repetitions the last 'a'
// fits. The count starts at 0, so no repetition at all is allowed.
const char* MaxExpand(MatchState& ms, const char* s, const char* p, const char* ep) {
    std::ptrdiff_t i = 0;
    while (SingleMatch(ms, s + i, p, ep)) {
        // A long run is walked inside this loop without going through MatchItem, so its steps have
        // to be counted here.
        Step(ms);
        ++i;
    }
    // Tries with the most repetitions first, then fewer.
    for (; i >= 0; --i) {
        if (const char* result = Match(ms, s + i, ep + 1))
            return result;
    }
    return nullptr;
}

// The opposite order to MaxExpand: the rest of the pattern is tried first, and one more character
// is taken only when that fails. The steps are counted in the Match calls.
const char* MinExpand(MatchState& ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        if (const char* result = Match(ms, s, ep + 1))
            return result;
        if (!SingleMatch(ms, s, p, ep))
            return nullptr;
        ++s;
    }
}

// Opens a capture and matches the rest of the pattern inside this call, so a failure can take the
// capture off again before the caller tries another way. A position capture is complete at once
// and needs no EndCapture.
const char* StartCapture(MatchState& ms, const char* s, const char* p, std::ptrdiff_t what) {
    if (ms.level >= kMaxCaptures)
        luaL_error(ms.L, "too many captures");
    ms.capture[ms.level].init = s;
    ms.capture[ms.level].len = what;
    ms.level++;
    const char* result = Match(ms, s, p);
    if (!result)
        ms.level--; // undo the capture
    return result;
}

const char* EndCapture(MatchState& ms, const char* s, const char* p) {
    const int level = CaptureToClose(ms);
    ms.capture[level].len = s - ms.capture[level].init;
    const char* result = Match(ms, s, p);
    // Opens the capture again, so another attempt can close it elsewhere: in "(a*)b" the group is
    // closed once for each length tried.
    if (!result)
        ms.capture[level].len = kCaptureUnfinished;
    return result;
}

const char* MatchCapture(MatchState& ms, const char* s, int c) {
    const int level = CheckCapture(ms, c);
    const std::size_t len = std::size_t(ms.capture[level].len);
    AddSteps(ms, int(len / kBytesPerStep) + 1); // comparing a long capture is work too
    // The length test comes first and keeps memcmp inside the subject. A position capture's -2
    // becomes a huge unsigned length here, so a reference to one never matches.
    if (std::size_t(ms.subjectEnd - s) >= len && std::memcmp(ms.capture[level].init, s, len) == 0)
        return s + len;
    return nullptr;
}

// One item of the pattern at p against the subject at s, then the rest; the end of the match or
// null.
const char* MatchItem(MatchState& ms, const char* s, const char* p) {
    // Items that need no second try move s and p on and loop. Captures and repetitions call Match
    // for the rest of the pattern, so the recursion depth follows those and not the length of the
    // pattern.
    for (;;) {
        Step(ms);
        if (p == ms.patternEnd)
            return s;
        switch (*p) {
        case '(':
            if (p + 1 < ms.patternEnd && *(p + 1) == ')')
                return StartCapture(ms, s, p + 2, kCapturePosition);
            return StartCapture(ms, s, p + 1, kCaptureUnfinished);
        case ')':
            return EndCapture(ms, s, p + 1);
        // An end anchor only as the last character of the pattern. Elsewhere it is matched as an
        // ordinary '$' below.
        case '$':
            if (p + 1 == ms.patternEnd)
                return s == ms.subjectEnd ? s : nullptr;
            break;
        case kEscape:
            if (p + 1 < ms.patternEnd && *(p + 1) == 'b') {
                s = MatchBalance(ms, s, p + 2);
                if (!s)
                    return nullptr;
                // Skips "%b" and its two delimiters.
                p += 4;
                continue;
            }
            if (p + 1 < ms.patternEnd && *(p + 1) == 'f') {
                p += 2;
                if (p >= ms.patternEnd || *p != '[')
                    luaL_error(ms.L, "missing '[' after '%%f' in pattern");
                const char* ep = ClassEnd(ms, p);
                AddSteps(ms, int((ep - p) / std::ptrdiff_t(kBytesPerStep)));
                // A frontier fits between a character outside the set and one inside it, and
                // consumes nothing. Both edges of the subject count as a zero byte, so "%f[%a]"
                // fits before a first letter. The look back goes to the subject's real beginning,
                // so a search started further on still sees the character before it.
                const int previous = s == ms.subjectBegin ? 0 : Byte(*(s - 1));
                const int current = s < ms.subjectEnd ? Byte(*s) : 0;
                if (MatchBracketClass(previous, p, ep - 1) || !MatchBracketClass(current, p, ep - 1))
                    return nullptr;
                p = ep;
                continue;
            }
            if (p + 1 < ms.patternEnd && std::isdigit(Byte(*(p + 1)))) {
                s = MatchCapture(ms, s, Byte(*(p + 1)));
                if (!s)
                    return nullptr;
                p += 2;
                continue;
            }
            break;
        default:
            break;
        }
        const char* ep = ClassEnd(ms, p);
        const bool matches = SingleMatch(ms, s, p, ep);
        // At the pattern's end there is no sign to read. The zero used instead leads to the
        // default case, a single plain item.
        switch (ep < ms.patternEnd ? *ep : '\0') {
        case '?': {
            // Tries with the character first. If the rest then fails, or the item didn't fit, the
            // loop goes on without it from the same s.
            if (const char* result = matches ? Match(ms, s + 1, ep + 1) : nullptr)
                return result;
            p = ep + 1;
            continue;
        }
        case '*':
            return MaxExpand(ms, s, p, ep);
        case '+':
            // The first repetition is required and already tested, so MaxExpand starts after it
            // and may add none.
            return matches ? MaxExpand(ms, s + 1, p, ep) : nullptr;
        case '-':
            return MinExpand(ms, s, p, ep);
        default:
            if (!matches)
                return nullptr;
            ++s;
            p = ep;
            continue;
        }
    }
}

// Limits the recursion. Items in a row nest as well as groups: a matched "a?" handles the rest of
// the pattern one level deeper, so a long row of them can reach the limit.
const char* Match(MatchState& ms, const char* s, const char* p) {
    if (++ms.depth > kMaxDepth)
        luaL_error(ms.L, "pattern too complex");
    const char* result = MatchItem(ms, s, p);
    --ms.depth;
    return result;
}

// Leaves steps alone, so work from earlier start positions still adds up to a charge.
void Reset(MatchState& ms) {
    ms.level = 0;
    ms.depth = 0;
}

MatchState Begin(lua_State* L, const char* subject, std::size_t subjectLength, const char* pattern,
                 std::size_t patternLength) {
    MatchState ms;
    ms.subjectBegin = subject;
    ms.subjectEnd = subject + subjectLength;
    ms.patternEnd = pattern + patternLength;
    ms.L = L;
    ms.level = 0;
    ms.depth = 0;
    ms.steps = 0;
    return ms;
}

// Pushes capture i, counted from 0. Without captures, index 0 stands for the whole match, so "%1"
// in a replacement works for a pattern with no groups. A capture still open here means the pattern
// ended without its ')', as in "(a".
void PushOneCapture(MatchState& ms, int i, const char* s, const char* e) {
    if (i >= ms.level) {
        if (i != 0)
            luaL_error(ms.L, "invalid capture index");
        lua_pushlstring(ms.L, s, std::size_t(e - s)); // the whole match
        return;
    }
    const std::ptrdiff_t len = ms.capture[i].len;
    if (len == kCaptureUnfinished)
        luaL_error(ms.L, "unfinished capture");
    // Positions are 1-based in Lua: a capture at the subject's first byte gives 1.
    if (len == kCapturePosition)
        lua_pushinteger(ms.L, ms.capture[i].init - ms.subjectBegin + 1);
    else
        lua_pushlstring(ms.L, ms.capture[i].init, std::size_t(len));
}

int PushCaptures(MatchState& ms, const char* s, const char* e) {
    // With s null and no captures nothing is pushed. Find uses this, as it returns the match by
    // its positions.
    const int count = ms.level == 0 && s ? 1 : ms.level;
    luaL_checkstack(ms.L, count, "too many captures");
    for (int i = 0; i < count; ++i)
        PushOneCapture(ms, i, s, e);
    return count;
}

bool HasSpecials(const char* p, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (std::strchr(kSpecials, p[i]) && p[i] != '\0')
            return true;
    return false;
}

// A 1-based position, negative from the end, as an offset into a subject of that length.
std::ptrdiff_t StartOffset(lua_Integer position, std::size_t length) {
    // For length 5, position -1 becomes 5 and then offset 4, the last byte. Position -10 becomes
    // -4 and, like 0, gives offset 0.
    if (position < 0)
        position += lua_Integer(length) + 1;
    return position > 0 ? std::ptrdiff_t(position - 1) : 0;
}

int FindOrMatch(lua_State* L, bool find) {
    std::size_t subjectLength = 0, patternLength = 0;
    const char* subject = luaL_checklstring(L, 1, &subjectLength);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    // Past the end the search starts at the end, as in Lua 5.1.
    const std::ptrdiff_t start =
        std::min(StartOffset(luaL_optinteger(L, 3, 1), subjectLength), std::ptrdiff_t(subjectLength));
    // Plain search, either asked for by the fourth argument or because the pattern has no special
    // character.
    if (find && (lua_toboolean(L, 4) || !HasSpecials(pattern, patternLength))) {
        // Charged before the search, since memmem can't be stopped once it runs.
        Charge(L,
               static_cast<long long>((subjectLength - std::size_t(start) + patternLength) / kBytesPerStep));
        const void* found =
            ::memmem(subject + start, subjectLength - std::size_t(start), pattern, patternLength);
        if (!found) {
            lua_pushnil(L);
            return 1;
        }
        const std::ptrdiff_t at = static_cast<const char*>(found) - subject;
        lua_pushinteger(L, at + 1);
        // The end is inclusive: "ll" in "hello" is found at offset 2 and gives 3 and 4. An empty
        // pattern gives an end one below its start.
        lua_pushinteger(L, at + std::ptrdiff_t(patternLength));
        return 2;
    }
    // The '^' is taken off here and the loop below then tries a single start position. The matcher
    // itself would treat it as an ordinary character.
    const bool anchored = patternLength > 0 && *pattern == '^';
    if (anchored) {
        ++pattern;
        --patternLength;
    }
    MatchState ms = Begin(L, subject, subjectLength, pattern, patternLength);
    const char* s = subject + start;
    // The subject's end is tried too, so a pattern that can match nothing, such as "x*", succeeds
    // even on an empty subject.
    do {
        Reset(ms);
        if (const char* e = Match(ms, s, pattern)) {
            Flush(ms);
            if (find) {
                lua_pushinteger(L, s - subject + 1);
                lua_pushinteger(L, e - subject);
                return PushCaptures(ms, nullptr, nullptr) + 2;
            }
            return PushCaptures(ms, s, e);
        }
    } while (s++ < ms.subjectEnd && !anchored);
    Flush(ms);
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L) {
    return FindOrMatch(L, true);
}

int MatchFirst(lua_State* L) {
    return FindOrMatch(L, false);
}

// The iterator of gmatch: upvalues subject, pattern and the offset to go on from.
int GmatchNext(lua_State* L) {
    std::size_t subjectLength = 0, patternLength = 0;
    const char* subject = lua_tolstring(L, lua_upvalueindex(1), &subjectLength);
    const char* pattern = lua_tolstring(L, lua_upvalueindex(2), &patternLength);
    // A leading '^' is not taken off here, so it matches a literal '^'.
    MatchState ms = Begin(L, subject, subjectLength, pattern, patternLength);
    for (const char* s = subject + lua_tointeger(L, lua_upvalueindex(3)); s <= ms.subjectEnd; ++s) {
        Reset(ms);
        if (const char* e = Match(ms, s, pattern)) {
            Flush(ms);
            std::ptrdiff_t next = e - subject;
            // Without this the iterator would return the same empty match forever. At the
            // subject's end it stores length + 1, so the next call skips the loop and returns
            // nothing, which ends the script's for loop.
            if (e == s)
                ++next; // an empty match moves on by one
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(ms, s, e);
        }
    }
    Flush(ms);
    return 0;
}

int Gmatch(lua_State* L) {
    // Checking also turns a number argument into a string in place, so GmatchNext finds strings in
    // its upvalues. The closure holds them and keeps their text alive between calls.
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Drops extra arguments, so the three values on top are the upvalues in the order GmatchNext
    // expects.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchNext, 3);
    return 1;
}

void AddReplacementText(MatchState& ms, luaL_Buffer& b, const char* s, const char* e) {
    std::size_t length = 0;
    const char* text = lua_tolstring(ms.L, 3, &length);
    // text[length] is the string's terminating zero: a final "%" adds it, as in Lua 5.1.
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != kEscape) {
            luaL_addchar(&b, text[i]);
            continue;
        }
        ++i;
        if (!std::isdigit(Byte(text[i]))) {
            luaL_addchar(&b, text[i]);
        } else if (text[i] == '0') {
            luaL_addlstring(&b, s, std::size_t(e - s));
        } else {
            // The capture goes through the stack, and luaL_addvalue then takes it off into the
            // buffer.
            PushOneCapture(ms, text[i] - '1', s, e);
            luaL_addvalue(&b);
        }
    }
}

// The buffer may keep pieces of its text on the Lua stack, so the replacement is addressed by its
// fixed index 3, and what this pushes must be reduced to one value on top before luaL_addvalue.
void AddReplacement(MatchState& ms, luaL_Buffer& b, const char* s, const char* e) {
    lua_State* L = ms.L;
    switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        AddReplacementText(ms, b, s, e);
        return;
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int count = PushCaptures(ms, s, e);
        lua_call(L, count, 1);
        break;
    }
    default: // a table
        // The key is the first capture, or the whole match when there is none.
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    }
    if (!lua_toboolean(L, -1)) { // nil or false: the original text stays
        lua_pop(L, 1);
        lua_pushlstring(L, s, std::size_t(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(&b);
}

int Gsub(lua_State* L) {
    std::size_t subjectLength = 0, patternLength = 0;
    const char* subject = luaL_checklstring(L, 1, &subjectLength);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    const int replacementType = lua_type(L, 3);
    // The default can't cut a replacement short: there is at most one match per start position,
    // the subject's end included.
    const lua_Integer maxReplacements = luaL_optinteger(L, 4, lua_Integer(subjectLength) + 1);
    luaL_argcheck(L,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                      replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    const bool anchored = patternLength > 0 && *pattern == '^';
    if (anchored) {
        ++pattern;
        --patternLength;
    }
    MatchState ms = Begin(L, subject, subjectLength, pattern, patternLength);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    const char* s = subject;
    lua_Integer replaced = 0;
    // A non-empty match moves s to its end. After an empty match or none, one character is copied,
    // so the loop always advances or stops. Replacing "b*" by "-" in "abc" matches empty at 'a',
    // then "b", then empty at 'c' and at the end, which gives "-a--c-" and 4.
    while (replaced < maxReplacements) {
        Reset(ms);
        Step(ms);
        const char* e = Match(ms, s, pattern);
        if (e) {
            ++replaced;
            AddReplacement(ms, b, s, e);
        }
        if (e && e > s)
            s = e;
        else if (s < ms.subjectEnd)
            luaL_addchar(&b, *s++);
        else
            break;
        if (anchored)
            break;
    }
    Flush(ms);
    // Adds the rest of the subject after the replacement limit or an anchored try ended the loop.
    // If the loop reached the end, this adds nothing.
    luaL_addlstring(&b, s, std::size_t(ms.subjectEnd - s));
    luaL_pushresult(&b);
    lua_pushinteger(L, replaced);
    return 2;
}

} // namespace

void InstallBudgetedPatterns(lua_State* L) {
    const luaL_Reg functions[] = {{"find", Find}, {"match", MatchFirst}, {"gmatch", Gmatch}, {"gsub", Gsub}};
    for (const luaL_Reg& f : functions) {
        lua_pushcfunction(L, f.func);
        // With the function on top the library table is at -2. Setting the field pops the
        // function, so the table is on top again for the next one and for the caller.
        lua_setfield(L, -2, f.name);
    }
}
