// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// Runs the fuzz target once over each input file named on the command line, or
// over every file in a named folder, without libFuzzer: so that every build
// replays the corpus. A finding aborts; no input at all is an error too. In a
// folder, a seed's license and copyright are in the file beside it whose name
// ends in ".license", which is no seed.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

int main(int argc, char **argv)
{
    std::set<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg = argv[i];
        if (std::filesystem::is_directory(arg)) {
            for (const auto &e : std::filesystem::directory_iterator(arg)) {
                const std::string name = e.path().filename().string();
                const std::string sidecar = ".license";
                if (e.is_regular_file() &&
                    (name.size() < sidecar.size() ||
                     name.compare(name.size() - sidecar.size(), sidecar.size(), sidecar) != 0)) {
                    inputs.insert(e.path());
                }
            }
        } else {
            inputs.insert(arg);
        }
    }
    for (const std::filesystem::path &path : inputs) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::cerr << "replay: cannot read " << path << '\n';
            return 1;
        }
        const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(file),
                                             std::istreambuf_iterator<char>()};
        LLVMFuzzerTestOneInput(data.data(), data.size());
    }
    if (inputs.empty()) {
        std::cerr << "replay: no inputs\n";
        return 1;
    }
    std::cout << "replayed " << inputs.size() << " inputs\n";
    return 0;
}
