// The content builder's framework: each generator registers itself and writes archives
// into the game's data folder and C++ sources into the generated folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

using Bytes = std::vector<uint8_t>;

class Output {
public:
    Output(std::string dataDir, std::string sourceDir);
    // Writes data/<name>, replacing it only when its bytes changed.
    bool WriteData(const std::string& name, const Bytes& bytes);
    // Writes a generated source file under the generated folder.
    bool WriteSource(const std::string& name, const std::string& text);
    const std::string& DataDir() const { return dataDir_; }

private:
    std::string dataDir_;
    std::string sourceDir_;
};

using Generator = bool (*)(Output& out);

// Generators run in the order of their names, so the output never depends on link order.
struct GeneratorRegistration {
    GeneratorRegistration(const char* name, Generator generator);
};

#define VLMR_CONTENT_GENERATOR(name, fn) \
    static const ::content::GeneratorRegistration kRegistration_##fn(name, fn)

}  // namespace content
