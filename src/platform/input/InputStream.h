#pragma once
// InputStream: an input file read line by line as the replay needs it, for a
// source that is too large to read whole or has no end that can be waited for
// (a pipe: `--input <(...)`). Memory stays at one line (kMaxInputLineBytes)
// and a read buffer whatever the source holds. The lines get the same rules
// as a file read whole; the first bad one ends the stream with its error,
// since what follows it can no longer be trusted.

#include <optional>
#include <string>

#include "platform/input/InputLines.h"

namespace Platform {

class InputStream {
public:
    // Takes `fd` (opened for reading) and closes it; `name` labels errors.
    InputStream(int fd, std::string name);
    ~InputStream();
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    // The next line with a meaning; nothing at the end of the source or at a bad
    // line, which `GetError` then names ("FILE:LINE: what is wrong").
    [[nodiscard]] std::optional<InputLine> Next();
    [[nodiscard]] bool IsOver() const { return over_; }
    [[nodiscard]] const std::string& GetError() const { return error_; }

private:
    // The next raw line (without its line break); false at the end or on an error.
    bool ReadLine(std::string& line);

    int fd_;
    std::string name_;
    std::string buffer_;
    std::size_t start_ = 0;  // where the unread part of buffer_ begins
    bool endOfSource_ = false;
    bool over_ = false;
    std::string error_;
    InputLineRules rules_;
};

}  // namespace Platform
