/*
 * Loads source text into the image and cuts it into tokens for the passes that read it.
 * load_plan_source fills the buffer and resets the position; read_token then moves that shared
 * position forward, taking each byte through source_byte and handing the token's bytes to a sink
 * that notes overflow. In faithful mode reads can run on past the text into stale bytes and output
 * words, while otherwise whatever lies past the text reads as 0.
 */
#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "base/LoadBudget.h"
#include "plantools/Messages1996.h"
#include "plantools/OriginalImage.h"

namespace ortex::cc {

namespace {

constexpr char kCR = 13;
constexpr char kLF = 10;

bool is_separator(char c) {
    return c == '\t' || c == ' ' || c == '&' || c == ',';
}
bool is_line_end_byte(char c) {
    return c == kCR || c == kLF;
}

}  // namespace

// read_token's 16-bit index turns negative after 32767, which counts as overflow and writes
// nothing. A negative limit means no limit. A byte at or past the limit sets overflow but is still
// written while it fits the capacity, and max_index grows even for bytes that do not fit.
void TokenSink::put(int32_t index, uint8_t byte) {
    if (index < 0) {
        overflow = true;
        return;
    }
    max_index = std::max(max_index, index);
    if (limit >= 0 && index >= limit) overflow = true;
    if (index < capacity && data != nullptr) {
        const int64_t at = int64_t{offset} + index;
        data[at] = byte;
        if (mask != nullptr) mask[at] = 1;
    }
}

uint8_t TokenSink::get(int32_t index) const {
    if (index < 0 || index >= capacity || data == nullptr) return 0;
    return data[int64_t{offset} + index];
}

void load_plan_source(OriginalImage& image, const std::string& text) {
    image.source_length = 0;
    image.read_past_end = false;
    const size_t n = text.size();
    if (image.faithful) {
        // The original's buffer is fixed; what lies after the new text's
        // terminator is left from earlier texts and stays readable.
        if (image.source.size() < static_cast<size_t>(source_buffer_size))
            image.source.resize(source_buffer_size, 0);
        const size_t copied = std::min(n, static_cast<size_t>(source_text_limit));
        std::memcpy(image.source.data(), text.data(), copied);
        image.source_length = static_cast<int32_t>(copied);
        // A text of exactly source_text_limit bytes is already too large; a shorter one leaves
        // room below the limit for its terminator.
        if (n >= static_cast<size_t>(source_text_limit))
            throw Thrown{"This plan file is too large.  Why not break it up into separate plans?\n"};
        image.source[copied] = 0;
    } else {
        // Positions are 32-bit; a text that could not be addressed is refused.
        if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 2))
            throw std::runtime_error("plan source of 2 GiB or more");
        // Nothing past the text is read here: a long symbol file's copy is
        // let go when a shorter text follows, not kept for the run.
        if (image.source.size() < n + 2 || image.source.size() > 2 * (n + 2) + source_buffer_size)
            std::vector<char>(n + 2, 0).swap(image.source);
        std::memcpy(image.source.data(), text.data(), n);
        image.source_length = static_cast<int32_t>(n);
        // A buffer kept from a longer text still holds old bytes here, and source_byte lets this
        // position be read.
        image.source[n] = 0;
    }
    image.position = 0;
    image.word_count = 0;
    image.clear_name_tables();
}

char OriginalImage::source_byte(int64_t pos) const {
    if (pos < 0) return 0;
    if (!faithful) {
        if (pos <= source_length && pos < static_cast<int64_t>(source.size())) return source[pos];
        return 0;
    }
    if (pos < source_buffer_size) return pos < static_cast<int64_t>(source.size()) ? source[pos] : 0;
    if (pos < output_area_end) {
        const int64_t k = pos - source_buffer_size;
        const auto w = static_cast<size_t>(k / 4);
        if (w >= words.size()) return 0;
        // Words are read low byte first: in 0x44332211 the byte at k = 1 is 0x22.
        return static_cast<char>((words[w] >> (8 * (k % 4))) & 0xFF);
    }
    throw Hazard{
        "hang",
        "the original compiler would scan past the end of its source buffer looking for a line end (a "
        "comment or bare CR at the end of the file)"};
}

char OriginalImage::current_byte() const {
    return source_byte(position);
}

bool OriginalImage::at_separator() const {
    return is_separator(current_byte());
}

bool OriginalImage::at_comment() const {
    const char c = current_byte();
    if (c == '#' || c == '(') return true;
    if (c != '/') return false;
    const char next = source_byte(int64_t{position} + 1);
    return next == '/' || next == '*';
}

char OriginalImage::skip_separators() {
    while (at_separator()) ++position;
    return current_byte();
}

void OriginalImage::skip_line() {
    if (faithful) {
        // A 0 byte does not stop the original: past the text it runs on
        // through stale bytes and output words until a line end turns up.
        while (!is_line_end_byte(current_byte())) ++position;
        // After a CR the scan goes on to the next line end. CR LF is passed as one, but from the a
        // of "a CR b LF c" the position ends on c, so the text behind a bare CR is skipped too.
        if (current_byte() == kCR) ++position;
        while (!is_line_end_byte(current_byte())) ++position;
        if (current_byte() == kLF) ++position;
        if (position > source_length) read_past_end = true;
        return;
    }
    while (position < source_length && !is_line_end_byte(current_byte())) ++position;
    if (position < source_length && current_byte() == kCR) ++position;
    while (position < source_length && !is_line_end_byte(current_byte())) ++position;
    if (position < source_length && current_byte() == kLF) ++position;
}

std::string OriginalImage::read_token(TokenSink& sink, int32_t* start) {
    // A step of the load's budget a token, in every pass over the source.
    if (LoadBudgetSpent()) throw Thrown{std::string(msg1996::kOverBudget)};
    skip_separators();
    if (start != nullptr) *start = position;
    // The original counted the copied bytes in a 16-bit variable.
    int16_t index = 0;
    std::string text;
    for (;;) {
        bool brace = false;
        for (;;) {
            const char c = current_byte();
            if (is_separator(c)) {
                skip_separators();
                break;
            }
            if ((c == '/' &&
                 (source_byte(int64_t{position} + 1) == '/' || source_byte(int64_t{position} + 1) == '*')) ||
                c == '(' || c == '#' || is_line_end_byte(c)) {
                skip_line();
                break;
            }
            // A 0 byte ends the token and the position stays on it, so further calls return empty
            // text. A brace behind a name ends the name first: "GO}" gives GO, and the next call
            // gives the brace.
            if (c == '}' || position > source_length || c == 0) {
                brace = c == '}';
                break;
            }
            // Set again at the first byte kept, since comments and line ends may have been passed
            // since the call began.
            if (index == 0 && start != nullptr) *start = position;
            sink.put(index, static_cast<uint8_t>(c));
            text.push_back(c);
            index = static_cast<int16_t>(index + 1);
            ++position;
        }
        if (brace && index == 0) {
            if (start != nullptr) *start = position;
            sink.put(0, '}');
            sink.put(1, 0);
            ++position;
            return "}";
        }
        // Nothing was copied yet and text remains, so a comment or blank line was passed: try
        // again. Empty text is returned only at the end.
        if (index == 0 && position <= source_length && current_byte() != 0) continue;
        sink.put(index, 0);
        return text;
    }
}

}  // namespace ortex::cc
