// A text stream collected in memory and written to its file when the stream goes away, so the
// file holds what one set-up logged, also when the set-up failed.
#pragma once

#include <sstream>
#include <string>

class CFileLogStream : public std::ostringstream {
public:
    explicit CFileLogStream(std::string fileName) : fileName_(std::move(fileName)) {}
    ~CFileLogStream() override;

private:
    std::string fileName_;
};
