/*
 * Appends one line of text per call to the file that an environment variable names, and does
 * nothing without it.
 */
#include "input/input_record_log.h"

#include <cstdio>
#include <cstdlib>

#include "input/control_mapping.h"

namespace {

class InputRecordLog {
public:
    InputRecordLog() {
        // Append mode keeps the lines of earlier runs. When the variable is unset or the file does
        // not open, file_ stays null and Write returns at once.
        if (const char* path = std::getenv("VLMR_TEST_INPUT_LOG")) file_ = std::fopen(path, "a");
    }
    ~InputRecordLog() {
        if (file_) std::fclose(file_);
    }
    InputRecordLog(const InputRecordLog&) = delete;
    InputRecordLog& operator=(const InputRecordLog&) = delete;

    void Write(const CInputRecord& r) {
        if (!file_) return;
        std::fprintf(file_,
                     "steering=%.4f throttle=%.4f brake=%.4f shiftUp=%d shiftDown=%d boost=%d "
                     "transform=%d viewChange=%d pause=%d\n",
                     r.steering, r.throttle, r.brake, r.shiftUpEvent, r.shiftDownEvent,
                     r.boostEvent, r.transformEvent, r.viewChangeEvent, r.pauseEvent);
        // Flushed line by line, so that a reader sees each step while the program still runs.
        std::fflush(file_);
    }

private:
    std::FILE* file_ = nullptr;
};

}  // namespace

void LogInputRecord(const CInputRecord& record) {
    static InputRecordLog log;
    log.Write(record);
}
