// A small stand-in for libFuzzer where the compiler has none (g++): it runs every seed, then
// mutates them at random (bit flips, bytes of JSON and TOML syntax, cut, copied and spliced
// chunks) until the time or the run count is used up. It takes the libFuzzer flags the tests
// pass (-max_total_time=S, -runs=N, -seed=N, -timeout=S; others are ignored) and the corpus
// folders or files. An input that crashes or hangs is written to crash-NAME (or timeout-NAME)
// in the working folder before the process dies, so it can be replayed by naming it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {
namespace fs = std::filesystem;

const std::vector<uint8_t>* current = nullptr;
char crashName[256] = "crash-input";

void WriteCurrent(const char* name) {
    if (!current) return;
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    ssize_t ignored = ::write(fd, current->data(), current->size());
    (void)ignored;
    ::close(fd);
}

void OnCrash(int sig) {
    WriteCurrent(crashName);
    const char msg[] = "fuzz: the input that crashed was written to ";
    ssize_t ignored = ::write(2, msg, sizeof msg - 1);
    ignored = ::write(2, crashName, std::strlen(crashName));
    ignored = ::write(2, "\n", 1);
    (void)ignored;
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void OnTimeout(int) {
    std::memcpy(crashName, "timeout", 7);
    OnCrash(SIGABRT);
}

// Pieces of the formats the readers take, so that mutations reach past the first syntax check.
const char* const kTokens[] = {
    "{",
    "}",
    "[",
    "]",
    "\"",
    ":",
    ",",
    "null",
    "true",
    "false",
    "-1",
    "0",
    "1e308",
    "-1e308",
    "1e-320",
    "4294967296",
    "nan",
    "inf",
    "\"..\"",
    "\"/\"",
    "[[[[",
    "{\"\"",
    "\\u0000",
    "\n",
    "#",
    "=",
    "[[",
    "]]",
    ".",
    "..",
    "../",
    "\"prefab\":",
    "\"type\":",
    "\"children\":[",
    "\"components\":[",
    "\"name\":",
    "  ",
    "\t",
    "\r\n",
    "9999999999",
    "\ninclude a.scn\n",
    "\ninclude sub/b.scn\n",
    "\ninclude ../input.scn\n",
    "\n--\n",
    "(.*.*)*",
    "#2",
};

class Mutator {
public:
    explicit Mutator(uint64_t seed) : rng_(seed) {}

    void Mutate(std::vector<uint8_t>& d, const std::vector<std::vector<uint8_t>>& pool) {
        int steps = 1 + static_cast<int>(Below(8));
        for (int s = 0; s < steps; ++s) {
            switch (Below(9)) {
                case 0:
                    if (!d.empty()) d[Below(d.size())] ^= static_cast<uint8_t>(1u << Below(8));
                    break;
                case 1:
                    if (!d.empty()) d[Below(d.size())] = static_cast<uint8_t>(Below(256));
                    break;
                case 2: {  // a token of the formats
                    const char* t = kTokens[Below(sizeof kTokens / sizeof *kTokens)];
                    d.insert(d.begin() + static_cast<long>(Below(d.size() + 1)), t, t + std::strlen(t));
                    break;
                }
                case 3:
                    if (!d.empty()) {  // cut a range
                        size_t a = Below(d.size()), n = 1 + Below(std::min<size_t>(d.size() - a, 64));
                        d.erase(d.begin() + static_cast<long>(a), d.begin() + static_cast<long>(a + n));
                    }
                    break;
                case 4:
                    if (!d.empty() && d.size() < kMaxSize) {  // repeat a range in place
                        size_t a = Below(d.size()), n = 1 + Below(std::min<size_t>(d.size() - a, 256));
                        std::vector<uint8_t> piece(d.begin() + static_cast<long>(a),
                                                   d.begin() + static_cast<long>(a + n));
                        size_t times = 1 + Below(Below(4) == 0 ? 200 : 3);
                        for (size_t k = 0; k < times && d.size() < kMaxSize; ++k)
                            d.insert(d.begin() + static_cast<long>(a), piece.begin(), piece.end());
                    }
                    break;
                case 5:
                    if (!pool.empty()) {  // splice in a chunk of another input
                        const auto& o = pool[Below(pool.size())];
                        if (o.empty()) break;
                        size_t a = Below(o.size()), n = 1 + Below(std::min<size_t>(o.size() - a, 512));
                        d.insert(d.begin() + static_cast<long>(Below(d.size() + 1)), o.begin() + static_cast<long>(a),
                                 o.begin() + static_cast<long>(a + n));
                    }
                    break;
                case 6:
                    if (!d.empty()) d.resize(Below(d.size()));  // truncate
                    break;
                case 7:
                    if (!d.empty()) {  // an ASCII digit run becomes a big or odd number
                        size_t a = Below(d.size());
                        const char* nums[] = {"2147483648", "-2147483649", "1e999", "-0", "0.0000001", "65535"};
                        const char* t = nums[Below(6)];
                        d.insert(d.begin() + static_cast<long>(a), t, t + std::strlen(t));
                    }
                    break;
                default:
                    if (d.size() > 1) std::swap(d[Below(d.size())], d[Below(d.size())]);
                    break;
            }
        }
        if (d.size() > kMaxSize) d.resize(kMaxSize);
    }

private:
    static constexpr size_t kMaxSize = 1 << 20;
    size_t Below(size_t n) { return n ? static_cast<size_t>(rng_() % n) : 0; }
    std::mt19937_64 rng_;
};

void AddSeeds(const fs::path& p, std::vector<std::vector<uint8_t>>& out) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        std::vector<fs::path> files;
        for (auto& e : fs::recursive_directory_iterator(p, ec))
            if (e.is_regular_file(ec)) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (auto& f : files) AddSeeds(f, out);
    } else if (fs::is_regular_file(p, ec) && fs::file_size(p, ec) <= (1u << 20)) {
        std::ifstream in(p, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}
}

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    double maxSeconds = 0;
    long long runs = -1;
    uint64_t seed = 1;
    unsigned timeout = 0;
    std::vector<std::vector<uint8_t>> pool;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("-max_total_time=", 0) == 0)
            maxSeconds = std::atof(a.c_str() + 16);
        else if (a.rfind("-runs=", 0) == 0)
            runs = std::atoll(a.c_str() + 6);
        else if (a.rfind("-seed=", 0) == 0)
            seed = std::strtoull(a.c_str() + 6, nullptr, 10);
        else if (a.rfind("-timeout=", 0) == 0)
            timeout = static_cast<unsigned>(std::atoi(a.c_str() + 9));
        else if (a[0] != '-')
            AddSeeds(a, pool);
    }
    std::snprintf(crashName, sizeof crashName, "crash-%s", fs::path(argv[0]).filename().c_str());
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) ::signal(sig, OnCrash);
    if (timeout) ::signal(SIGALRM, OnTimeout);

    auto start = std::chrono::steady_clock::now();
    long long tried = 0;
    auto run = [&](const std::vector<uint8_t>& input) {
        current = &input;
        if (timeout) ::alarm(timeout);
        LLVMFuzzerTestOneInput(input.data(), input.size());
        if (timeout) ::alarm(0);
        current = nullptr;
        ++tried;
    };
    // Every seed as it is first; with no time or run budget that is all (a replay of inputs).
    for (auto& s : pool) run(s);
    if (pool.empty()) pool.push_back({});
    Mutator mutator(seed);
    std::mt19937_64 pick(seed * 7919 + 1);
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    while ((maxSeconds > 0 || runs >= 0) && (runs < 0 || tried < runs) && (maxSeconds <= 0 || elapsed() < maxSeconds)) {
        std::vector<uint8_t> input = pool[pick() % pool.size()];
        mutator.Mutate(input, pool);
        run(input);
    }
    std::printf("fuzz: %lld inputs tried in %.1f s, no crash\n", tried, elapsed());
    return 0;
}
