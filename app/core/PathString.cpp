/*
 * Owns, grows and formats the text of a string object, and builds and splits paths and
 * tab-separated lines on top of it. An object without a block points at the shared empty text,
 * whose header lets the length and capacity checks run without a special case. Changes to the text
 * go through Assign, Append or FormatV, which write in place when the capacity suffices and
 * otherwise move to a new block. Format and JoinPath both end in FormatV, which sizes its buffer
 * from EstimateFormatLength and the real length. A pointer from c_str or Reserve holds only until
 * the next call that may replace or free the block.
 */
#include "app/core/PathString.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "app/core/GameText.h"

// The text sits directly behind its header, as in a heap block, so GetHeader can step back from
// m_chars here too. Capacity 0 keeps any non-empty text from being written into it.
PathString::EmptyBlock PathString::EmptyText = {{-1, 0, 0}, {0}};

namespace {

constexpr uintptr_t kMaxTextId = 0xFFFF;

// The limit leaves room for the 12-byte header and the terminating zero, so even a whole block's
// size stays within INT32_MAX.
int CheckedLength(size_t n) {
    if (n > static_cast<size_t>(INT32_MAX - 16)) throw std::bad_alloc();
    return static_cast<int>(n);
}

// A block of capacity + 13 bytes: the header, then capacity + 1 characters.
char* AllocateBlock(int capacity) {
    char* block = static_cast<char*>(::operator new(sizeof(PathString::Header) + capacity + 1));
    auto* header = reinterpret_cast<PathString::Header*>(block);
    header->refCount = 1;
    header->length = 0;
    header->capacity = capacity;
    block[sizeof(PathString::Header)] = '\0';
    return block;
}

}  // namespace

// Null, an id without a text and an empty text all leave the object on the shared empty text, with
// nothing allocated.
PathString::PathString(const char* text) : m_chars(EmptyText.text), m_block(nullptr) {
    if (text == nullptr) return;
    if (reinterpret_cast<uintptr_t>(text) <= kMaxTextId) {
        text = FindGameText(static_cast<unsigned>(reinterpret_cast<uintptr_t>(text)));
        if (text == nullptr) return;
    }
    size_t n = std::strlen(text);
    if (n != 0) Assign(CheckedLength(n), text);
}

// Counts the characters up to the first zero instead of taking the stored length, which a caller
// writing straight into Reserve's buffer does not update. Copy assignment does go by the stored
// length.
PathString::PathString(const PathString& other) : m_chars(EmptyText.text), m_block(nullptr) {
    size_t n = std::strlen(other.m_chars);
    if (n != 0) Assign(CheckedLength(n), other.m_chars);
}

// Takes over the block and puts the other object back on the shared empty text, so that only one
// destructor frees the block.
PathString::PathString(PathString&& other) noexcept : m_chars(other.m_chars), m_block(other.m_block) {
    other.m_chars = EmptyText.text;
    other.m_block = nullptr;
}

PathString& PathString::operator=(const PathString& other) {
    Assign(other);
    return *this;
}

PathString& PathString::operator=(PathString&& other) noexcept {
    // Moving a string onto itself would otherwise free the very block it is about to keep.
    if (this != &other) {
        ::operator delete(m_block);
        m_chars = other.m_chars;
        m_block = other.m_block;
        other.m_chars = EmptyText.text;
        other.m_block = nullptr;
    }
    return *this;
}

PathString::~PathString() {
    ::operator delete(m_block);
}

// Keeps the stored length and the terminating zero in step. The length is not checked against the
// capacity, so callers make room first.
void PathString::SetLength(int length) {
    // The shared empty text only ever receives an empty text; leave it untouched.
    if (m_block == nullptr) return;
    GetHeader()->length = length;
    m_chars[length] = '\0';
}

// Moves the text into a new block of exactly capacity characters, keeping the
// first keepLength characters. The old block is released only afterwards, so
// callers may still be reading from it until the copy is done.
void PathString::ReplaceBlock(int capacity, int keepLength) {
    char* block = AllocateBlock(capacity);
    char* chars = block + sizeof(Header);
    std::memcpy(chars, m_chars, keepLength);
    chars[keepLength] = '\0';
    reinterpret_cast<Header*>(block)->length = keepLength;
    ::operator delete(m_block);
    m_block = block;
    m_chars = chars;
}

const char* PathString::Assign(int length, const char* chars) {
    if (length < 0) length = 0;
    Header* header = GetHeader();
    // The shared empty text passes the count test with its -1, but its capacity of 0 lets only
    // length 0 through. That case copies nothing, so chars may then be null.
    if (header->refCount <= 1 && header->capacity >= length) {
        // The source may lie inside this very block.
        if (length != 0) std::memmove(m_chars, chars, length);
        SetLength(length);
        return m_chars;
    }
    char* block = AllocateBlock(length);
    char* dest = block + sizeof(Header);
    std::memcpy(dest, chars, length);
    ::operator delete(m_block);
    m_block = block;
    m_chars = dest;
    SetLength(length);
    return m_chars;
}

const char* PathString::Assign(const PathString& other) {
    return Assign(other.Length(), other.m_chars);
}

void PathString::Append(int length, const char* chars) {
    if (length <= 0) return;
    Header* header = GetHeader();
    int oldLength = header->length;
    // Added as size_t, so two large lengths cannot overflow int; a total past the limit throws
    // before the string has changed.
    int total = CheckedLength(static_cast<size_t>(oldLength) + static_cast<size_t>(length));
    if (header->refCount <= 1 && header->capacity >= total) {
        std::memmove(m_chars + oldLength, chars, length);
        SetLength(total);
        return;
    }
    // The new block fits the total exactly: 5 characters in a block of 5 plus 3 more give a
    // capacity of 8, and the next append allocates again. The old block is freed after both copies
    // because chars may point into it.
    char* block = AllocateBlock(total);
    char* dest = block + sizeof(Header);
    std::memcpy(dest, m_chars, oldLength);
    std::memcpy(dest + oldLength, chars, length);
    ::operator delete(m_block);
    m_block = block;
    m_chars = dest;
    SetLength(total);
}

// Never shrinks the block. Reserve(0) on an object without a block returns the shared empty text,
// which callers must not write to.
char* PathString::Reserve(int n) {
    if (n < 0) n = 0;
    Header* header = GetHeader();
    if (header->refCount <= 1 && header->capacity >= n) return m_chars;
    ReplaceBlock(std::max(n, header->length), header->length);
    return m_chars;
}

// Gives the block back, whereas assigning an empty text keeps it for reuse.
void PathString::Clear() {
    ::operator delete(m_block);
    m_block = nullptr;
    m_chars = EmptyText.text;
}

const char* PathString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
    return m_chars;
}

// Walks the format as the size estimate does. Arguments are taken with the type
// that the conversion really passes, so that a later "%s" reads its own argument.
int PathString::EstimateFormatLength(const char* format, va_list argsIn) {
    va_list args;
    va_copy(args, argsIn);
    long long total = 0;
    const char* p = format;
    while (*p != '\0') {
        if (*p != '%') {
            ++total;
            ++p;
            continue;
        }
        ++p;
        if (*p == '%') {
            ++total;
            ++p;
            continue;
        }
        long long width = 0;
        for (; *p == ' ' || *p == '+' || *p == '-' || *p == '0' || *p == '#' || *p == '\''; ++p) {
            if (*p == '#') total += 2;
        }
        // A star takes an int of its own, which must be consumed here or every later argument
        // would be read from the wrong place. A negative width means left-aligned, so its size
        // counts.
        if (*p == '*') {
            width = va_arg(args, int);
            if (width < 0) width = -width;
            ++p;
        } else {
            // The cap keeps a long run of digits from overflowing the arithmetic.
            for (; *p >= '0' && *p <= '9'; ++p) width = std::min(width * 10 + (*p - '0'), 1LL << 40);
        }
        bool hasPrecision = false;
        long long precision = 0;
        if (*p == '.') {
            hasPrecision = true;
            ++p;
            if (*p == '*') {
                precision = va_arg(args, int);
                // As in printf, a negative precision counts as none given.
                if (precision < 0) {
                    hasPrecision = false;
                    precision = 0;
                }
                ++p;
            } else {
                for (; *p >= '0' && *p <= '9'; ++p)
                    precision = std::min(precision * 10 + (*p - '0'), 1LL << 40);
            }
        }
        // Size prefixes: "h" and "l" count; the others only decide how the
        // argument is taken.
        char prefix = 0;
        int longs = 0;
        bool longDouble = false;
        bool wide64 = false;
        for (;; ++p) {
            if (*p == 'h') {
                prefix = 'h';
            } else if (*p == 'l') {
                prefix = 'l';
                ++longs;
            } else if (*p == 'L' || *p == 'q') {
                longDouble = true;
                ++longs;
            } else if (*p == 'j' || *p == 'z' || *p == 't') {
                wide64 = true;
            } else if (*p == 'N') {
            } else {
                break;
            }
        }
        char conv = *p;
        // The format ended inside a conversion, so there is nothing more to count.
        if (conv == '\0') break;
        ++p;
        // Types shorter than int arrive promoted to int, so an "h" prefix needs no case of its
        // own.
        auto takeInteger = [&] {
            if (longs >= 2 || wide64) {
                (void)va_arg(args, long long);
            } else if (longs == 1) {
                (void)va_arg(args, long);
            } else {
                (void)va_arg(args, int);
            }
        };
        auto takeFloat = [&] {
            if (longDouble) {
                (void)va_arg(args, long double);
            } else {
                (void)va_arg(args, double);
            }
        };
        switch (conv) {
            case 'c':
            case 'C': {
                if (conv == 'C' || prefix == 'l') {
                    (void)va_arg(args, wint_t);
                } else {
                    (void)va_arg(args, int);
                }
                long long item = std::max(width, 2LL);
                // A precision caps the item even below its width, here and for strings: "%10.3s"
                // of "abcdef" counts 3 although it prints 10 characters. FormatV makes up the
                // difference.
                if (hasPrecision && item >= precision) item = precision;
                total += item;
                break;
            }
            case 's':
            case 'S': {
                bool wide = (conv == 'S' && prefix != 'h') || (conv == 's' && prefix == 'l');
                long long own = 1;
                if (wide) {
                    const wchar_t* w = va_arg(args, const wchar_t*);
                    if (w != nullptr && *w != 0) own = static_cast<long long>(std::wcslen(w));
                } else {
                    const char* s = va_arg(args, const char*);
                    if (s != nullptr && *s != 0) own = static_cast<long long>(std::strlen(s));
                }
                long long item = std::max(width, own);
                if (hasPrecision && item >= precision) item = precision;
                total += item;
                break;
            }
            case 'd':
            case 'i':
            case 'o':
            case 'u':
            case 'x':
            case 'X':
                takeInteger();
                // At least 32 characters per number: "%d" counts 32, "%40d" counts 40.
                total += std::max(width + precision, 32LL);
                break;
            case 'p':
                (void)va_arg(args, void*);
                total += std::max(width + precision, 32LL);
                break;
            case 'e':
            case 'f':
            case 'g':
            case 'G':
                takeFloat();
                total += std::max(width + precision, 128LL);
                break;
            case 'E':
            case 'F':
            case 'a':
            case 'A':
                // Counted as nothing; the real length takes over when it is longer.
                takeFloat();
                break;
            case 'n':
                (void)va_arg(args, void*);
                break;
            default:
                break;
        }
    }
    va_end(args);
    return static_cast<int>(std::min<long long>(total, INT32_MAX - 16));
}

const char* PathString::FormatV(const char* format, va_list args) {
    if (format == nullptr) format = "";
    int estimate = EstimateFormatLength(format, args);

    // Format aside first: an argument may point into this string's own block,
    // which Reserve could replace.
    char local[512];
    va_list copy;
    va_copy(copy, args);
    // Returns the full length even when the local buffer cut the text, so this call also measures.
    // Each pass needs its own va_copy because formatting uses the list up.
    int real = std::vsnprintf(local, sizeof local, format, copy);
    va_end(copy);
    if (real < 0) real = 0, local[0] = '\0';
    std::vector<char> big;
    const char* text = local;
    // The terminating zero needs a place too: 511 characters still fit, 512 take the second pass
    // into a vector of 513.
    if (static_cast<size_t>(real) >= sizeof local) {
        big.resize(static_cast<size_t>(real) + 1);
        va_copy(copy, args);
        std::vsnprintf(big.data(), big.size(), format, copy);
        va_end(copy);
        text = big.data();
    }
    // The text is never cut: grow to the real length when the estimate is short.
    char* buffer = Reserve(std::max(estimate, real));
    // With nothing to store, buffer may be the shared empty text, so it is left alone.
    if (real != 0) std::memcpy(buffer, text, real);
    SetLength(real);
    return m_chars;
}

// The separator is added even when folder already ends in a backslash. The arguments may be this
// string's own text, since FormatV formats aside before it replaces the block.
void PathString::JoinPath(const char* folder, const char* name, const char* extension) {
    if (folder == nullptr || folder[0] == '\0') {
        Format("%s.%s", name, extension);
    } else {
        Format("%s\\%s.%s", folder, name, extension);
    }
}

PathString MakeDataPath(const PathString& base, const char* relative) {
    PathString result;
    size_t baseLength = std::strlen(base.c_str());
    size_t relativeLength = relative != nullptr ? std::strlen(relative) : 0;
    if (baseLength + relativeLength == 0) return result;
    // Room for both parts at once, so the Assign and Append below fill one block without a second
    // allocation.
    result.Reserve(CheckedLength(baseLength + relativeLength));
    result.Assign(static_cast<int>(baseLength), base.c_str());
    // With a null relative the length is 0 and Append returns before it touches the pointer.
    result.Append(static_cast<int>(relativeLength), relative);
    return result;
}

std::string ToForwardSlashPath(const char* path) {
    std::string result = path != nullptr ? path : "";
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// Passing *next back in as line walks the fields: "a\tbc\t\td" gives "bc", then an empty field,
// then "d" with *next null, and the call after that returns -1. The text before the first tab is
// never returned.
int NextTabField(const char* line, char* out, size_t outSize, const char** next) {
    if (out != nullptr && outSize != 0) out[0] = '\0';
    if (line == nullptr) return -1;
    const char* tab = std::strchr(line, '\t');
    if (tab == nullptr) return -1;
    const char* start = tab + 1;
    const char* end = std::strchr(start, '\t');
    // Set before the length is looked at, so the walk moves on past empty, cut or unwanted fields
    // as well.
    if (next != nullptr) *next = end;
    size_t length = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);
    if (length == 0 || out == nullptr || outSize == 0) return 0;
    // A field longer than the buffer is cut.
    length = std::min(length, outSize - 1);
    std::memcpy(out, start, length);
    out[length] = '\0';
    return static_cast<int>(length);
}
