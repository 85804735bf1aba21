// six_cliprender: renders the app's instrument tones and effect sounds into <assets>/Audios.
//
//   six_cliprender --guitars Guitars.json --out <assets dir> [--soundfont FILE]
//   [--second-soundfont FILE] [--jobs N] [--force] [--only CLIP,CLIP...]
//
// Skips all work when the stamp in Audios/ matches this renderer, sound font and recipes and
// every clip is present.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ClipRenderer.hpp"
#include "ClipScore.hpp"

namespace fs = std::filesystem;

namespace {

// Tried in order and only when --soundfont is absent: the first path that exists wins, so an
// earlier entry takes precedence over a later one.
const char* const kFontCandidates[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};
// The second font, for the instruments whose samples in the first waver in pitch.
const char* const kSecondFontCandidates[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// Once parse() returns, guitars, outDir and both font paths are non-empty. jobs == 0 means the
// thread count is chosen from the hardware in main().
struct Options {
    std::string guitars;
    std::string outDir;
    std::string soundFont;
    std::string secondSoundFont;
    unsigned jobs = 0;
    bool force = false;
    std::vector<std::string> only;  // clip paths to render alone (no stamp); empty: all
};

// Ends the process with status 2, while failures reported by main() give 1. Since it never
// returns, callers need no fallback value, but std::exit does not unwind their locals, so it must
// not be relied on for cleanup.
[[noreturn]] void usage(const std::string& why) {
    std::cerr << "six_cliprender: " << why
              << "\nusage: six_cliprender --guitars FILE --out DIR [--soundfont FILE] "
                 "[--second-soundfont FILE] [--jobs N] [--force] [--only CLIP,...]\n";
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop's own ++i lands on
        // the next option. With "--jobs" at i = 3 it returns argv[4] and leaves i at 4.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage(a + " needs a value");
            }
            return argv[++i];
        };
        if (a == "--guitars") {
            o.guitars = value();
        } else if (a == "--out") {
            o.outDir = value();
        } else if (a == "--soundfont") {
            o.soundFont = value();
        } else if (a == "--second-soundfont") {
            o.secondSoundFont = value();
        } else if (a == "--jobs") {
            // std::stoul throws on text that does not start with a number; main() catches that and
            // returns 1 without the usage text.
            o.jobs = static_cast<unsigned>(std::stoul(value()));
        } else if (a == "--force") {
            o.force = true;
        } else if (a == "--only") {
            // Comma-separated clip paths, e.g. "Twelve/22.ogg,mute.ogg": for checks that a
            // render is reproducible without rendering everything.
            std::stringstream list(value());
            for (std::string p; std::getline(list, p, ',');) {
                o.only.push_back(p);
            }
        } else {
            usage("unknown option " + a);
        }
    }
    if (o.guitars.empty() || o.outDir.empty()) {
        usage("--guitars and --out are required");
    }
    if (o.soundFont.empty()) {
        for (const char* c : kFontCandidates) {
            if (fs::exists(c)) {
                o.soundFont = c;
                break;
            }
        }
        if (o.soundFont.empty()) {
            usage("no GM sound font found (install fluid-soundfont-gm or pass --soundfont)");
        }
    }
    if (o.secondSoundFont.empty()) {
        for (const char* c : kSecondFontCandidates) {
            if (fs::exists(c)) {
                o.secondSoundFont = c;
                break;
            }
        }
        if (o.secondSoundFont.empty()) {
            usage(
                "no second GM sound font found (install timgm6mb-soundfont or pass "
                "--second-soundfont)");
        }
    }
    return o;
}

// Keeps the order of the file. A missing "guitarList" or "name" makes at() throw, so a malformed
// file stops the run before anything in the output folder is touched.
std::vector<std::string> instrumentNames(const std::string& guitarsFile) {
    std::ifstream in(guitarsFile);
    if (!in) {
        throw std::runtime_error("cannot read " + guitarsFile);
    }
    const auto doc = nlohmann::json::parse(in);
    std::vector<std::string> names;
    for (const auto& g : doc.at("guitarList")) {
        const std::string name = g.at("name").get<std::string>();
        // The name becomes a folder; keep it a single plain path component.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
            name == "..") {
            throw std::runtime_error("unusable instrument name \"" + name + "\"");
        }
        names.push_back(name);
    }
    return names;
}

// Everything the up-to-date check depends on goes in here, and it is compared as one string, so a
// setting that changes the sound must be added or old clips will be kept. Fonts are identified by
// absolute path, size and modification time, not by content: touching a font file is enough to
// render everything again. A font path that does not exist throws here.
std::string stampText(const Options& o, const std::vector<std::string>& names,
                      const std::vector<Clips::ClipJob>& jobs) {
    std::ostringstream s;
    const auto font = [](const std::string& f) {
        const auto mtime = fs::last_write_time(f).time_since_epoch().count();
        return fs::absolute(f).string() + " " + std::to_string(fs::file_size(f)) + " " +
               std::to_string(mtime);
    };
    s << "renderer " << Clips::kRendererVersion << "\n"
      << "soundfont " << font(o.soundFont) << "\n"
      << "second soundfont " << font(o.secondSoundFont) << "\n"
      << "rate " << Clips::kSampleRate << " rms " << Clips::kTargetRms << " ceiling "
      << Clips::kPeakCeiling << "\n"
      << "instruments";
    for (const auto& n : names) {
        s << " " << n;
    }
    // std::hex stays in force on the stream, so the digest comes after the decimal numbers; a
    // number appended later would be written in hex too.
    s << "\nrecipes " << std::hex << Clips::digestOf(jobs) << "\n";
    return s.str();
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Shared by all workers; the mutex covers both the counters and the output, so lines from two
// threads cannot mix. step() divides by the total, which holds because it is called only for a
// clip that exists.
class Progress {
  public:
    explicit Progress(std::size_t total) : total_(total), tty_(isatty(STDERR_FILENO) != 0) {}

    void step() {
        std::lock_guard lock(mutex_);
        ++done_;
        const int width = 40;
        // Integer division rounds down: 13 of 50 clips gives 13 * 40 / 50 = 10 marks, and 40 is
        // reached only with the last clip.
        const auto filled = static_cast<int>(done_ * width / total_);
        if (tty_) {
            std::fprintf(stderr, "\rclips [%-*s] %zu/%zu", width, std::string(filled, '#').c_str(),
                         done_, total_);
            if (done_ == total_) {
                std::fputc('\n', stderr);
            }
        } else if (filled != lastFilled_ && (filled % 10 == 0 || done_ == total_)) {
            // Piped output (a build log): a line per quarter, not a stream of carriage returns.
            std::fprintf(stderr, "clips %zu/%zu\n", done_, total_);
        }
        // Remembered so that piped output reports a quarter once: of 400 clips, number 100 gives
        // 10 marks and prints, while 101 to 109 also give 10 and stay silent. With 3 clips the
        // marks go 13, 26, 40, so only the last one prints.
        lastFilled_ = filled;
        std::fflush(stderr);
    }

  private:
    std::mutex mutex_;
    std::size_t total_;
    std::size_t done_ = 0;
    int lastFilled_ = 0;
    bool tty_;
};

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options opt = parse(argc, argv);
        // These handlers are process-wide, so they are set before any worker starts. The error and
        // panic levels are left as they are.
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);

        const auto names = instrumentNames(opt.guitars);
        std::vector<Clips::ClipJob> jobs;
        for (const auto& n : names) {
            auto t = Clips::toneJobs(n);
            jobs.insert(jobs.end(), std::make_move_iterator(t.begin()),
                        std::make_move_iterator(t.end()));
        }
        auto fx = Clips::effectJobs();
        jobs.insert(jobs.end(), std::make_move_iterator(fx.begin()),
                    std::make_move_iterator(fx.end()));

        if (!opt.only.empty()) {
            std::erase_if(jobs, [&](const auto& j) {
                return std::find(opt.only.begin(), opt.only.end(), j.relPath) == opt.only.end();
            });
            // Compares counts, so a path listed twice is refused as well: "mute.ogg,mute.ogg" has
            // two entries but can keep only one job.
            if (jobs.size() != opt.only.size()) {
                usage("--only names a clip that has no recipe");
            }
        }
        const fs::path audios = fs::path(opt.outDir) / "Audios";
        const fs::path stampPath = audios / ".clips-stamp";
        // Must be taken before finished clips are erased from jobs below. A digest of the
        // shortened list would be stored after a partial run and would not match the full list
        // next time.
        const std::string stamp = stampText(opt, names, jobs);
        // With a current stamp only deleted clips are redone; otherwise everything is.
        if (opt.only.empty() && !opt.force && fs::exists(stampPath) &&
            readFile(stampPath) == stamp) {
            // Only existence is checked, not content. Returning when nothing is left leaves the
            // valid stamp in place.
            std::erase_if(jobs, [&](const auto& j) { return fs::exists(audios / j.relPath); });
            if (jobs.empty()) {
                return 0;
            }
        }
        fs::create_directories(audios);
        if (opt.only.empty()) {
            fs::remove(stampPath);  // a failed or interrupted run must not look finished
        }

        // hardware_concurrency() may return 0 when the count is unknown, hence the floor of one.
        // Without --jobs at most 8 threads run, and never more than there are clips: 3 clips on 16
        // cores get 3 threads.
        const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
        const unsigned threads = static_cast<unsigned>(
            std::min<std::size_t>(jobs.size(), opt.jobs > 0 ? opt.jobs : std::min(hw, 8u)));
        const auto t0 = std::chrono::steady_clock::now();
        Progress progress(jobs.size());
        // Hands out job indices: each next++ yields a different one, so no two workers render the
        // same clip and jobs itself needs no lock while nobody resizes it.
        std::atomic<std::size_t> next{0};
        std::atomic<bool> failed{false};
        std::mutex errMutex;
        std::string firstError;
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            // The whole body sits in a try block because an exception leaving a thread would
            // terminate the process. Each worker builds its own renderers; captured references
            // stay valid because the pool is joined before they go out of scope.
            pool.emplace_back([&] {
                try {
                    Clips::ClipRenderer renderer(opt.soundFont);
                    std::unique_ptr<Clips::ClipRenderer> second;  // loaded when first needed
                    // The failed flag is read once per clip, so after an error the other workers
                    // finish the clip in hand and then stop.
                    for (std::size_t i = next++; i < jobs.size() && !failed; i = next++) {
                        if (jobs[i].secondFont && !second)
                            second = std::make_unique<Clips::ClipRenderer>(opt.secondSoundFont);
                        auto samples =
                            (jobs[i].secondFont ? *second : renderer).renderInTune(jobs[i]);
                        Clips::normaliseAndFade(samples, jobs[i].fadeOut);
                        Clips::writeOgg((audios / jobs[i].relPath).string(), samples);
                        // Counted only after the file is written, so the bar never runs ahead of
                        // the output.
                        progress.step();
                    }
                } catch (const std::exception& e) {
                    // exchange() returns the previous value, so only the first failure stores its
                    // message; later ones are dropped.
                    std::lock_guard lock(errMutex);
                    if (!failed.exchange(true)) {
                        firstError = e.what();
                    }
                }
            });
        }
        // After the joins no worker is running, which is why firstError can be read below without
        // the mutex.
        for (auto& th : pool) {
            th.join();
        }
        if (failed) {
            std::cerr << "\nsix_cliprender: " << firstError << "\n";
            return 1;
        }
        // Written last, and only by a full or repairing run. After --only the earlier stamp, if
        // there is one, stays as it was.
        if (opt.only.empty()) {
            std::ofstream(stampPath, std::ios::binary) << stamp;
        }
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::fprintf(stderr, "six_cliprender: %zu clips in %.1f s on %u threads\n", jobs.size(),
                     secs, threads);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "six_cliprender: " << e.what() << "\n";
        return 1;
    }
}
