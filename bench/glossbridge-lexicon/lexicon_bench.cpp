// glossbridge_lexicon_bench: load time, translation time and memory of the on-device
// English to Simplified Chinese engine, the whole "translate" run of the program, and the
// translation quality (chrF) on everyday sentences with reference translations.
//
//   glossbridge_lexicon_bench --pack <en-zh-Hans.lexpack> --sentences <sentences.tsv>...
//                             [--program <glossbridge>] [--runs <n>] [--show]
//
// --sentences may be given several times (a tuning half and a held-out half); each file is
// scored on its own. Timing uses the sentences of the first.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chrf.h"
#include "common/json.h"
#include "common/utf16.h"
#include "glossbridge/lexicon/pack.h"
#include "glossbridge/lexicon/translator.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using glossbridge::lexicon::Pack;
using glossbridge::lexicon::Strategy;
using glossbridge::lexicon::Translator;

struct SentencePair {
  std::string english;
  std::string reference;
};

std::vector<SentencePair> readSentences(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<SentencePair> pairs;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    if (line.empty() || line.front() == '#' || tab == std::string::npos)
      continue;
    pairs.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return pairs;
}

double milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Everyday sentences one after another, cut to exactly `units` UTF-16 code units.
std::string textOfUnits(const std::vector<SentencePair>& pairs, std::size_t units) {
  std::string text;
  for (std::size_t i = 0; common::utf16Length(text) < units; ++i)
    text += pairs[i % pairs.size()].english + (i % 5 == 4 ? "\n" : " ");
  return common::utf16Prefix(text, units);
}

double threadCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

struct ProcessRun {
  double wallMs = 0;
  double cpuMs = 0;  // user and system time of the child
  long peakKilobytes = 0;
  std::string out;
};

// Runs the program with `input` on standard input; absent when it cannot be started.
std::optional<ProcessRun> runProgram(const std::filesystem::path& program,
                                     const std::string& input) {
  int toChild[2];
  int fromChild[2];
  if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
    return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);
  const std::string programPath = program.string();
  char* argv[] = {const_cast<char*>(programPath.c_str()), nullptr};
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, programPath.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  if (spawned != 0) {
    ::close(toChild[1]);
    ::close(fromChild[0]);
    return std::nullopt;
  }
  // Requests are at most 50000 bytes, well within what a pipe buffers.
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = ::write(toChild[1], input.data() + written, input.size() - written);
    if (n <= 0)
      break;
    written += static_cast<std::size_t>(n);
  }
  ::close(toChild[1]);
  ProcessRun run;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fromChild[0], buffer, sizeof buffer)) > 0;)
    run.out.append(buffer, static_cast<std::size_t>(n));
  ::close(fromChild[0]);
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  run.wallMs = milliseconds(Clock::now() - start);
  run.peakKilobytes = usage.ru_maxrss;
  run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  return run;
}

bool timeProgram(const std::string& program, const std::string& text, int runs);

int run(int argc, char** argv) {
  std::map<std::string, std::string> options;
  std::vector<std::string> sentenceFiles;
  bool show = false;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--show")
      show = true;
    else if (name == "--sentences" && i + 1 < argc)
      sentenceFiles.emplace_back(argv[++i]);
    else if (i + 1 < argc)
      options[name] = argv[++i];
  }
  if (!options.contains("--pack") || sentenceFiles.empty()) {
    std::fprintf(stderr,
                 "usage: %s --pack <pack> --sentences <tsv> [--program <glossbridge>] "
                 "[--runs <n>] [--show]\n",
                 argv[0]);
    return 2;
  }
  const std::filesystem::path packPath = options["--pack"];
  const int runs = options.contains("--runs") ? std::max(1, std::stoi(options["--runs"])) : 20;
  const std::vector<SentencePair> pairs = readSentences(sentenceFiles.front());
  if (pairs.empty()) {
    std::fprintf(stderr, "no sentences in %s\n", sentenceFiles.front().c_str());
    return 2;
  }

  std::printf("pack: %s\n", packPath.c_str());
  std::printf("pack size: %.2f MB (%ju bytes)\n",
              double(std::filesystem::file_size(packPath)) / (1024.0 * 1024.0),
              std::uintmax_t{std::filesystem::file_size(packPath)});

  for (const Strategy strategy : {Strategy::standard, Strategy::lowLatency}) {
    std::vector<double> loads;
    std::vector<double> loadCpu;
    for (int i = 0; i < runs; ++i) {
      const Clock::time_point start = Clock::now();
      const double cpuStart = threadCpuMs();
      const auto opened = Pack::open(packPath, strategy);
      loads.push_back(milliseconds(Clock::now() - start));
      loadCpu.push_back(threadCpuMs() - cpuStart);
      if (!std::holds_alternative<Pack>(opened)) {
        std::fprintf(stderr, "the pack does not check out\n");
        return 1;
      }
    }
    std::printf(
        "pack load (map + full check), %s strategy: median %.2f ms wall, %.2f ms CPU "
        "over %d runs\n",
        strategy == Strategy::standard ? "standard" : "low-latency", median(loads), median(loadCpu),
        runs);
  }

  auto opened = Pack::open(packPath, Strategy::lowLatency);
  const Pack& pack = std::get<Pack>(opened);
  const Translator translator(pack);
  const std::string longText = textOfUnits(pairs, 6000);
  std::vector<double> translations;
  std::vector<double> translationCpu;
  std::size_t outputBytes = 0;
  for (int i = 0; i < runs; ++i) {
    const Clock::time_point start = Clock::now();
    const double cpuStart = threadCpuMs();
    outputBytes = translator.translate(longText).size();
    translations.push_back(milliseconds(Clock::now() - start));
    translationCpu.push_back(threadCpuMs() - cpuStart);
  }
  std::printf(
      "translate 6000 UTF-16 units (%zu bytes in, %zu bytes out): median %.2f ms wall, "
      "%.2f ms CPU\n",
      longText.size(), outputBytes, median(translations), median(translationCpu));

  for (const std::string& file : sentenceFiles) {
    const std::vector<SentencePair> scored = readSentences(file);
    glossbridge::bench::ChrfScorer corpus;
    double sentenceSum = 0;
    for (const SentencePair& pair : scored) {
      const std::string hypothesis = translator.translate(pair.english);
      corpus.add(hypothesis, pair.reference);
      glossbridge::bench::ChrfScorer sentence;
      sentence.add(hypothesis, pair.reference);
      sentenceSum += sentence.score();
      if (show)
        std::printf("  %4.1f %s\n       -> %s\n      ref %s\n", sentence.score(),
                    pair.english.c_str(), hypothesis.c_str(), pair.reference.c_str());
    }
    std::printf(
        "chrF (character 6-grams, beta 2) on %zu sentences of %s: %.1f averaged per sentence, "
        "%.1f over the corpus\n",
        scored.size(), file.c_str(), scored.empty() ? 0.0 : sentenceSum / double(scored.size()),
        corpus.score());
  }

  struct rusage self {};
  ::getrusage(RUSAGE_SELF, &self);
  std::printf("peak memory of this benchmark process: %.1f MB\n", double(self.ru_maxrss) / 1024.0);

  if (options.contains("--program")) {
    // A typical request: two sentences, as selected in an application.
    const std::string typical = pairs[0].english + " " + pairs[1 % pairs.size()].english;
    for (const std::string& text : {typical, longText})
      if (!timeProgram(options["--program"], text, runs))
        return 1;
  }
  return 0;
}

bool timeProgram(const std::string& program, const std::string& text, int runs) {
  {
    const std::string request =
        *common::toCompactJson(common::Json{{"command", "translate"}, {"text", text}});
    std::vector<double> walls;
    std::vector<double> cpus;
    long peak = 0;
    std::string reply;
    for (int i = 0; i < runs; ++i) {
      const std::optional<ProcessRun> run = runProgram(program, request);
      if (!run) {
        std::fprintf(stderr, "cannot run %s\n", program.c_str());
        return false;
      }
      walls.push_back(run->wallMs);
      cpus.push_back(run->cpuMs);
      peak = std::max(peak, run->peakKilobytes);
      reply = run->out;
    }
    const std::optional<common::Json> parsed = common::parseJson(reply);
    const bool translated = parsed && parsed->is_object() && parsed->contains("text");
    std::printf(
        "whole \"translate\" run of %s, %zu UTF-16 units: median %.2f ms wall (fastest %.2f "
        "ms), %.2f ms CPU, peak memory %.1f MB (%s)\n",
        program.c_str(), common::utf16Length(text), median(walls),
        *std::min_element(walls.begin(), walls.end()), median(cpus), double(peak) / 1024.0,
        translated ? "translated" : ("reply: " + reply.substr(0, 80)).c_str());
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "glossbridge_lexicon_bench: %s\n", error.what());
    return 1;
  }
}
