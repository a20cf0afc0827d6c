#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__GNUC__)
#define PATHSTRING_PRINTF_FORMAT __attribute__((format(printf, 2, 3)))
#else
#define PATHSTRING_PRINTF_FORMAT
#endif

// The program's string for paths and messages. The characters live in one heap
// block behind a small header; copies always copy the characters, so an owned
// block's reference count stays 1 and the count only tells the shared empty
// text (-1) from owned blocks.
//
// A pointer value of at most 0xFFFF handed to the constructor is not an address
// but the id of a text of the original executable.
class PathString {
public:
    struct Header {
        int32_t refCount;
        int32_t length;
        int32_t capacity;
    };
    struct EmptyBlock {
        Header header;
        char text[1];
    };
    static EmptyBlock EmptyText;

    PathString() : m_chars(EmptyText.text), m_block(nullptr) {}
    PathString(const char* text);
    PathString(const PathString& other);
    PathString(PathString&& other) noexcept;
    PathString& operator=(const PathString& other);
    PathString& operator=(PathString&& other) noexcept;
    ~PathString();

    const char* Assign(int length, const char* chars);
    const char* Assign(const PathString& other);
    void Append(int length, const char* chars);
    // Returns a buffer with room for n characters and the terminating zero; the
    // length stays as it is.
    char* Reserve(int n);
    void Clear();

    const char* Format(const char* format, ...) PATHSTRING_PRINTF_FORMAT;
    const char* FormatV(const char* format, va_list args);

    // folder + "\" + name + "." + extension; name + "." + extension without a folder.
    void JoinPath(const char* folder, const char* name, const char* extension);

    const char* c_str() const { return m_chars; }
    int Length() const { return GetHeader()->length; }
    int Capacity() const { return GetHeader()->capacity; }
    int RefCount() const { return GetHeader()->refCount; }
    bool Empty() const { return m_chars[0] == '\0'; }
    bool OwnsBlock() const { return m_block != nullptr; }

private:
    // The number of characters FormatV reserves before formatting.
    static int EstimateFormatLength(const char* format, va_list args);
    Header* GetHeader() const { return reinterpret_cast<Header*>(m_chars - sizeof(Header)); }
    void ReplaceBlock(int capacity, int keepLength);
    void SetLength(int length);

    char* m_chars;
    char* m_block;
};

// The base's characters followed by the relative text, with no separator put
// between them: the base carries its own trailing backslash.
PathString MakeDataPath(const PathString& base, const char* relative);

// A copy of the path with every backslash turned into a forward slash.
std::string ToForwardSlashPath(const char* path);

// Copies the tab-separated field behind the first tab of line into out (at most
// outSize - 1 characters, always terminated) and sets *next to the tab that ends
// it, or to null at the end of the line. Returns the characters stored, 0 for an
// empty field, -1 for a null line or one without a tab (*next untouched).
int NextTabField(const char* line, char* out, size_t outSize, const char** next);
