// Kills a program that saves without pause at random moments, and checks after every kill
// that store.json is one of the two games it writes, whole.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "kill_test_games.h"

namespace {

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts the saver and waits for its first save; -1 when it did not come up.
pid_t startSaver(const char* program) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(ready[1], STDOUT_FILENO);
    ::close(ready[0]);
    ::close(ready[1]);
    ::execl(program, program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  char line[16] = {};
  ssize_t got = pid > 0 ? ::read(ready[0], line, sizeof line - 1) : -1;
  ::close(ready[0]);
  if (got <= 0 || std::string(line).rfind("ready", 0) != 0) {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    return -1;
  }
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kill_driver SAVER KILLS\n");
    return 2;
  }
  const int kills = std::atoi(argv[2]);
  std::string pattern = (std::filesystem::temp_directory_path() / "growdeck-kill-XXXXXX").string();
  const std::filesystem::path home = ::mkdtemp(pattern.data());
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  const std::filesystem::path folder = home / "com.quillmoss.growdeck";
  const std::filesystem::path file = folder / "store.json";
  const std::string games[2] = {growdeck::testing::killTestFileText(false), growdeck::testing::killTestFileText(true)};

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delayMicros(0, 20000);
  int intact = 0;
  int seen[2] = {0, 0};
  int leftovers = 0;
  for (int round = 0; round < kills; ++round) {
    pid_t saver = startSaver(argv[1]);
    if (saver < 0) {
      std::fprintf(stderr, "kill test: the saver did not start\n");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    ::kill(saver, SIGKILL);
    ::waitpid(saver, nullptr, 0);

    const std::string text = readText(file);
    if (text == games[0] || text == games[1]) {
      ++intact;
      ++seen[text == games[1]];
    } else {
      std::fprintf(stderr, "kill test: round %d left a file of %zu bytes that is neither game\n", round, text.size());
    }
    // A killed writer leaves at most its own temporary file; the next start removes it.
    int temporaries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      temporaries += entry.path().filename().string().rfind("store.json.tmp-", 0) == 0;
    }
    leftovers += temporaries > 1;
  }
  std::filesystem::remove_all(home);

  std::printf("kill test: %d kills, %d intact (%d first game, %d second game)\n", kills, intact, seen[0], seen[1]);
  if (leftovers > 0) std::printf("kill test: temporary files piled up %d times\n", leftovers);
  // Both games must have been found: otherwise the saver was not really saving.
  return intact == kills && seen[0] > 0 && seen[1] > 0 && leftovers == 0 ? 0 : 1;
}
