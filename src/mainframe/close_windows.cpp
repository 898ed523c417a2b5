/*
 * Closes the child windows in rounds: list them, close the unmodified ones, then prompt while at
 * least two modified ones remain. The answer sits in a process-wide variable that has to be set
 * before SendClose, because each window's own close check reads it during that synchronous call.
 * It goes back to None on every way out of CloseImageWindows.
 */
#include "mainframe/close_windows.h"

#include <algorithm>
#include <set>

namespace {
PromptSaveAnswer g_answer = PromptSaveAnswer::None;

// A destructor does the reset so that every return in the loop is covered; a leftover YesToAll or
// NoToAll would otherwise answer for a window closed later.
struct ResetAnswerOnExit {
    ~ResetAnswerOnExit() { g_answer = PromptSaveAnswer::None; }
};
} // namespace

PromptSaveAnswer CurrentPromptSaveAnswer() {
    return g_answer;
}
void SetPromptSaveAnswer(PromptSaveAnswer answer) {
    g_answer = answer;
}

bool IsViewModifiedForClose(std::uint32_t flags, int layerCount, bool astronomy) {
    if (flags & ViewImageModified)
        return true;
    if (astronomy || !(flags & ViewMeasurementsModified))
        return false;
    // With the measurement bit set, flags 0x20000004 and no layers count as unmodified, while
    // 0x20000000 and no layers count as modified.
    return !(flags & ViewHasLayersFile) || layerCount > 0;
}

void CloseImageWindows(CloseWindowsHost& host, ChildId keep) {
    ResetAnswerOnExit resetAtEnd;
    std::set<ChildId> handled;
    for (;;) {
        std::vector<ChildId> listed;
        for (ChildId c : host.ListChildren())
            if (c != keep && !handled.count(c))
                listed.push_back(c);
        if (listed.empty())
            return;

        std::vector<ChildId> modified;
        for (ChildId c : listed) {
            if (host.IsModified(c))
                modified.push_back(c);
            else
                host.SendClose(c);
        }
        auto stillModified = [&] {
            return std::count_if(modified.begin(), modified.end(),
                                 [&](ChildId c) { return host.IsModified(c); });
        };
        auto closeAll = [&] {
            for (ChildId c : listed)
                host.SendClose(c);
        };
        // After Yes for two of three modified windows, the last one comes here; without the reset
        // to None it would still read the old Yes.
        if (stillModified() < 2) {
            // Each modified window asks its own question.
            SetPromptSaveAnswer(PromptSaveAnswer::None);
            closeAll();
            return;
        }
        const PromptSaveAnswer answer = host.RunPromptSaveDialog();
        SetPromptSaveAnswer(answer);
        switch (answer) {
        case PromptSaveAnswer::YesToAll:
        case PromptSaveAnswer::NoToAll:
            closeAll();
            return;
        case PromptSaveAnswer::BatchSave:
            host.BatchSaveViews(modified);
            // Whatever the batch saved closes; a window it could not save (cancelled, failed) stays
            // open rather than closing with its changes lost.
            for (ChildId c : listed)
                if (!host.IsModified(c))
                    host.SendClose(c);
            return;
        case PromptSaveAnswer::Yes:
        case PromptSaveAnswer::No:
            // Remembered even if the window refuses to close; otherwise the next round would list
            // it again and the loop might not end.
            handled.insert(modified.front());
            host.SendClose(modified.front());
            continue; // the prompt comes again while two or more modified windows remain
        case PromptSaveAnswer::None:
        case PromptSaveAnswer::Cancel:
            return;
        }
        return;
    }
}
