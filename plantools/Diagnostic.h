#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ortex {

// One error, warning or note of a compile or a lint run.
struct Diagnostic {
    uint8_t severity = 0;  // 0 error, 1 warning, 2 note
    std::string phase;     // "read", "compile" or "write" for errors
    std::string code;      // error code; empty for warnings
    std::string message;
    std::optional<int32_t> byte;
    std::optional<int32_t> line;
    std::string check;  // check code of a warning; empty for errors
    int32_t position = -1;
};

// 1 + the line feeds among the first min(max(byte, 0), size) bytes of the source.
int32_t line_of(std::string_view source, int64_t byte);

// line_of for many bytes of one source: the line feeds are found once, so that
// a diagnostic per word does not rescan the source before it.
class LineIndex {
public:
    explicit LineIndex(std::string_view source);
    int32_t line_of(int64_t byte) const;

private:
    std::vector<int64_t> line_feeds_;
    int64_t size_ = 0;
};

// "NAME[:LINE]: error [PHASE/CODE][ (byte B)]: MESSAGE" or "NAME[:LINE]: warning: MESSAGE[ [CHECK]]".
std::string format_diagnostic(const Diagnostic& diagnostic, std::string_view source_name, bool trim);

}  // namespace ortex
