/*
 * Hands out the input lines of a file descriptor one at a time, without holding the whole source
 * in memory. Next takes raw text from ReadLine, which cuts it from a buffer refilled by read, and
 * passes it through the line rules. The first error or the end of the source sets over_, and Next
 * returns nothing from then on.
 */
#include "platform/input/InputStream.h"

#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "platform/data/FileAccess.h"

namespace Platform {

namespace {

constexpr std::size_t kReadBytes = 64 * 1024;

}  // namespace

InputStream::InputStream(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

InputStream::~InputStream() {
    // The stream owns the descriptor; a negative one means there is nothing to close.
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<InputLine> InputStream::Next() {
    std::string line;
    while (!over_ && ReadLine(line)) {
        std::string problem;
        std::optional<InputLine> parsed = rules_.Take(line, problem);
        if (!problem.empty()) {
            error_ = fmt::format("{}:{}: {}", name_, rules_.GetLineNumber(), problem);
            over_ = true;
            return std::nullopt;
        }
        if (parsed)
            return parsed;
    }
    over_ = true;
    return std::nullopt;
}

bool InputStream::ReadLine(std::string& line) {
    for (;;) {
        const std::size_t end = buffer_.find('\n', start_);
        if (end != std::string::npos) {
            line.assign(buffer_, start_, end - start_);
            start_ = end + 1;
            return true;
        }
        // One more byte than a line may hold, and still no line break: the source
        // is no input file (it may never end), so reading stops here.
        if (buffer_.size() - start_ > kMaxInputLineBytes + 1) {
            // A 4096-byte line plus '\r' is 4097 bytes and stays within the allowance. Take has
            // not counted this line yet, hence the + 1.
            error_ = fmt::format(
                "{}:{}: the line is longer than {} bytes; an input line is one short JSON "
                "object",
                name_, rules_.GetLineNumber() + 1, kMaxInputLineBytes);
            return false;
        }
        if (endOfSource_) {
            if (start_ == buffer_.size())
                return false;
            // A last line without a line break still counts; the next call finds the buffer used
            // up.
            line.assign(buffer_, start_, std::string::npos);
            start_ = buffer_.size();
            return true;
        }
        // Dropping consumed text keeps the buffer to one unfinished line plus one read.
        buffer_.erase(0, start_);
        start_ = 0;
        const std::size_t had = buffer_.size();
        buffer_.resize(had + kReadBytes);
        ssize_t n = 0;
        do {
            n = ::read(fd_, buffer_.data() + had, kReadBytes);
        } while (n < 0 && errno == EINTR);
        buffer_.resize(had + static_cast<std::size_t>(n > 0 ? n : 0));
        if (n < 0) {
            error_ = fmt::format("{}: cannot be read: {}", name_, DescribeErrno(errno));
            return false;
        }
        if (n == 0)
            endOfSource_ = true;
    }
}

}  // namespace Platform
