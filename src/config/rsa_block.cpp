#include "config/rsa_block.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace mp {
namespace {

constexpr int kMaxProductDigits = 2 * kMaxDigits;

// 32-by-32 digit product.
std::uint64_t DigitMultiply(Digit b, Digit c) {
    return std::uint64_t(b) * c;
}

// 64-by-32 division step; the caller keeps the quotient below 2^64 / divisor.
std::uint64_t DigitDivide(std::uint64_t numerator, Digit divisor, std::uint64_t& remainder) {
    remainder = numerator % divisor;
    return numerator / divisor;
}

// Clears numbers that held intermediate values so they do not linger on the stack.
void Wipe(void* data, std::size_t size) {
    volatile auto* p = static_cast<volatile std::uint8_t*>(data);
    while (size--)
        *p++ = 0;
}

void Assign(Digit* a, const Digit* b, int digits) {
    std::copy_n(b, digits, a);
}
void AssignZero(Digit* a, int digits) {
    std::fill_n(a, digits, Digit(0));
}

} // namespace

void Decode(Digit* a, int digits, const std::uint8_t* bytes, std::size_t length) {
    // Bytes that do not fit in `digits` digits are ignored; callers size numbers to hold them.
    std::size_t j = length;
    for (int i = 0; i < digits; ++i) {
        Digit t = 0;
        for (int shift = 0; j > 0 && shift < 32; shift += 8)
            t |= Digit(bytes[--j]) << shift;
        a[i] = t;
    }
}

void Encode(std::uint8_t* bytes, std::size_t length, const Digit* a, int digits) {
    std::size_t j = length;
    for (int i = 0; i < digits && j > 0; ++i) {
        const Digit t = a[i];
        for (int shift = 0; j > 0 && shift < 32; shift += 8)
            bytes[--j] = std::uint8_t(t >> shift);
    }
    while (j > 0)
        bytes[--j] = 0;
}

int Digits(const Digit* a, int digits) {
    int i = digits;
    while (i > 0 && a[i - 1] == 0)
        --i;
    return i;
}

int Compare(const Digit* a, const Digit* b, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        if (a[i] > b[i])
            return 1;
        if (a[i] < b[i])
            return -1;
    }
    return 0;
}

void Multiply(Digit* a, const Digit* b, const Digit* c, int digits) {
    Digit t[kMaxProductDigits] = {};
    const int bDigits = Digits(b, digits);
    const int cDigits = Digits(c, digits);
    for (int i = 0; i < bDigits; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < cDigits; ++j) {
            const std::uint64_t sum = DigitMultiply(b[i], c[j]) + t[i + j] + carry;
            t[i + j] = Digit(sum);
            carry = sum >> 32;
        }
        t[i + cDigits] = Digit(carry);
    }
    Assign(a, t, 2 * digits);
    Wipe(t, sizeof t);
}

// Schoolbook long division (Knuth, algorithm D): the divisor is shifted so that its top digit has its
// highest bit set, which keeps each quotient-digit estimate at most two above the true digit.
void Divide(Digit* q, Digit* r, const Digit* c, int cDigits, const Digit* d, int dDigits) {
    const int n = Digits(d, dDigits);
    const int m = Digits(c, cDigits);
    if (q)
        AssignZero(q, cDigits);
    AssignZero(r, dDigits);
    if (n == 0)
        return; // division by zero: callers never divide by 0; leave zeros rather than fault
    if (m < n) {
        Assign(r, c, m);
        return;
    }

    if (n == 1) {
        std::uint64_t remainder = 0;
        for (int j = m - 1; j >= 0; --j) {
            const std::uint64_t digit = DigitDivide((remainder << 32) | c[j], d[0], remainder);
            if (q)
                q[j] = Digit(digit);
        }
        r[0] = Digit(remainder);
        return;
    }

    const int s = std::countl_zero(d[n - 1]);
    Digit vn[kMaxDigits] = {};
    Digit un[kMaxProductDigits + 1] = {};
    for (int i = n - 1; i > 0; --i)
        vn[i] = Digit((std::uint64_t(d[i]) << s) | (std::uint64_t(d[i - 1]) >> (32 - s)));
    vn[0] = d[0] << s;
    un[m] = Digit(std::uint64_t(c[m - 1]) >> (32 - s));
    for (int i = m - 1; i > 0; --i)
        un[i] = Digit((std::uint64_t(c[i]) << s) | (std::uint64_t(c[i - 1]) >> (32 - s)));
    un[0] = c[0] << s;

    constexpr std::uint64_t kBase = std::uint64_t(1) << 32;
    for (int j = m - n; j >= 0; --j) {
        std::uint64_t rhat = 0;
        std::uint64_t qhat = DigitDivide((std::uint64_t(un[j + n]) << 32) | un[j + n - 1], vn[n - 1], rhat);
        while (qhat >= kBase || DigitMultiply(Digit(qhat), vn[n - 2]) > ((rhat << 32) | un[j + n - 2])) {
            --qhat;
            rhat += vn[n - 1];
            if (rhat >= kBase)
                break;
        }

        // Multiply and subtract; a final borrow means the estimate was one too large.
        std::int64_t borrow = 0;
        std::int64_t t = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t p = DigitMultiply(Digit(qhat), vn[i]);
            t = std::int64_t(un[i + j]) - borrow - std::int64_t(p & 0xFFFFFFFFu);
            un[i + j] = Digit(t);
            borrow = std::int64_t(p >> 32) - (t >> 32);
        }
        t = std::int64_t(un[j + n]) - borrow;
        un[j + n] = Digit(t);

        if (t < 0) {
            --qhat;
            std::uint64_t carry = 0;
            for (int i = 0; i < n; ++i) {
                const std::uint64_t sum = std::uint64_t(un[i + j]) + vn[i] + carry;
                un[i + j] = Digit(sum);
                carry = sum >> 32;
            }
            un[j + n] = Digit(un[j + n] + carry);
        }
        if (q)
            q[j] = Digit(qhat);
    }

    for (int i = 0; i < n - 1; ++i)
        r[i] = Digit((std::uint64_t(un[i]) >> s) | (std::uint64_t(un[i + 1]) << (32 - s)));
    r[n - 1] = Digit(std::uint64_t(un[n - 1]) >> s);
    Wipe(vn, sizeof vn);
    Wipe(un, sizeof un);
}

void ModMultiply(Digit* a, const Digit* b, const Digit* c, const Digit* n, int nDigits) {
    Digit t[kMaxProductDigits];
    Multiply(t, b, c, nDigits);
    Divide(nullptr, a, t, 2 * nDigits, n, nDigits);
    Wipe(t, sizeof t);
}

// Left-to-right exponentiation over two exponent bits at a time with a table of b, b^2, b^3.
void ModExp(Digit* a, const Digit* b, const Digit* c, int cDigits, const Digit* n, int nDigits) {
    Digit table[3][kMaxDigits] = {};
    Assign(table[0], b, nDigits);
    ModMultiply(table[1], table[0], b, n, nDigits);
    ModMultiply(table[2], table[1], b, n, nDigits);

    // Start from 1 mod n, so that a zero exponent with a modulus of 1 still gives a reduced result.
    const Digit one[kMaxDigits] = {1};
    Digit t[kMaxDigits];
    Divide(nullptr, t, one, nDigits, n, nDigits);

    const int eDigits = Digits(c, cDigits);
    for (int i = eDigits - 1; i >= 0; --i) {
        Digit ci = c[i];
        int bits = 32;
        if (i == eDigits - 1) {
            while ((ci >> 30) == 0) {
                ci <<= 2;
                bits -= 2;
            }
        }
        for (int j = 0; j < bits; j += 2, ci <<= 2) {
            ModMultiply(t, t, t, n, nDigits);
            ModMultiply(t, t, t, n, nDigits);
            if (const Digit pair = ci >> 30; pair != 0)
                ModMultiply(t, t, table[pair - 1], n, nDigits);
        }
    }

    Assign(a, t, nDigits);
    Wipe(t, sizeof t);
    Wipe(table, sizeof table);
}

} // namespace mp

namespace {

std::uint32_t ReadLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// The RSA public operation: block = input^e mod n in k big-endian bytes.
int PublicBlock(std::uint8_t* block, std::size_t k, std::span<const std::uint8_t> input,
                const std::uint8_t* modulus, const std::uint8_t* exponent) {
    mp::Digit m[mp::kMaxDigits], n[mp::kMaxDigits], e[mp::kMaxDigits], c[mp::kMaxDigits];
    mp::Decode(m, mp::kMaxDigits, input.data(), input.size());
    mp::Decode(n, mp::kMaxDigits, modulus, kRsaMaxModulusBytes);
    mp::Decode(e, mp::kMaxDigits, exponent, kRsaMaxModulusBytes);
    const int nDigits = mp::Digits(n, mp::kMaxDigits);
    const int eDigits = mp::Digits(e, mp::kMaxDigits);

    int status = kRsaOk;
    // Also rejects a zero modulus, which the arithmetic could not divide by.
    if (mp::Compare(m, n, mp::kMaxDigits) >= 0) {
        status = kRsaBadData;
    } else {
        mp::ModExp(c, m, e, eDigits, n, nDigits);
        mp::Encode(block, k, c, nDigits);
    }
    mp::Wipe(m, sizeof m);
    mp::Wipe(c, sizeof c);
    return status;
}

} // namespace

int RsaPublicDecrypt(std::span<std::uint8_t> output, std::size_t& outputLength,
                     std::span<const std::uint8_t> input, std::span<const std::uint8_t> keyRecord) {
    outputLength = 0;
    // The key comes from a file: its stated size must fit the fixed fields before any arithmetic.
    if (keyRecord.size() != kRsaKeyRecordSize)
        return kRsaBadLength;
    const std::uint32_t bits = ReadLe32(keyRecord.data());
    if (bits == 0 || bits > kRsaMaxModulusBits)
        return kRsaBadLength;
    const std::uint8_t* modulus = keyRecord.data() + 4;
    const std::uint8_t* exponent = modulus + kRsaMaxModulusBytes;

    const std::size_t k = (bits + 7) / 8;
    if (input.size() > k || output.size() < k)
        return kRsaBadLength;
    // A modulus wider than its stated size would make the result lose its top bytes.
    if (std::any_of(modulus, modulus + (kRsaMaxModulusBytes - k), [](std::uint8_t b) { return b != 0; }))
        return kRsaBadLength;

    std::uint8_t block[kRsaMaxModulusBytes] = {};
    if (const int status = PublicBlock(block, k, input, modulus, exponent); status != kRsaOk)
        return status;

    int status = kRsaBadData;
    // Eleven bytes is the least a type-1 block can hold: 00 01, eight FF and the 00 separator.
    if (k >= 11 && block[0] == 0 && block[1] == 1) {
        std::size_t i = 2;
        while (i < k - 1 && block[i] == 0xFF)
            ++i;
        if (block[i] == 0) {
            const std::size_t payloadLength = k - (i + 1);
            if (payloadLength + 11 <= k) {
                std::memcpy(output.data(), block + i + 1, payloadLength);
                outputLength = payloadLength;
                status = kRsaOk;
            }
        }
    }
    mp::Wipe(block, sizeof block);
    return status;
}
