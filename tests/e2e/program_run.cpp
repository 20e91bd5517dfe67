#include "e2e/program_run.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rura::e2e {
namespace fs = std::filesystem;
namespace {

std::string make_folder() {
  std::string tmpl = (fs::temp_directory_path() / "rura-e2e-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  return tmpl;
}

void write_file(const fs::path& path, const std::string& text) {
  if (text == kFolder) {
    fs::create_directories(path);
    return;
  }
  std::ofstream f(path, std::ios::binary);
  f << text;
}

std::map<std::string, std::string> collect(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    files[name] = e.is_directory() ? kFolder : read_file(e.path().string());
  }
  return files;
}

int decode(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return -1;
}

// Starts the program in `dir` with the given descriptors as its standard streams.
pid_t start(const std::string& dir, int in, int out, int err) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    // Through the launcher when there is one (an emulator and its
    // arguments, then the program); directly otherwise.
    const char* argv[] = {RURA_LAUNCHER RURA_PROGRAM, nullptr};
    if (argv[1] == nullptr) {
      ::execl(RURA_PROGRAM, "rura-vUv", static_cast<char*>(nullptr));
    } else {
      ::execvp(argv[0], const_cast<char* const*>(argv));
    }
    ::_exit(127);
  }
  return pid;
}

const char* kErr = ".console-err";

}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

namespace {

// Runs the program with its console on pipes. Without `wait_for` the
// console input ends after `setup.input`; with it, the input stays open and
// `signal` is sent once standard output holds `wait_for`.
Outcome run_program(const Setup& setup, const std::string* wait_for, int signal) {
  fs::path dir = make_folder();
  for (const auto& [name, text] : setup.files) write_file(dir / name, text);
  // Standard error goes to a file in a sibling folder, so it is not "left
  // behind"; standard output is a pipe, as on a console, so "/dev/stdout"
  // names it.
  fs::path io = make_folder();
  int to_child[2], from_child[2];
  // Close-on-exec: the program must hold no copy of the write end of its input.
  if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  int err = ::open((io / kErr).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_t pid = start(dir.string(), to_child[0], from_child[1], err);
  ::close(to_child[0]);
  ::close(from_child[1]);
  ::close(err);
  ::signal(SIGPIPE, SIG_IGN);
  // The answers are short: they fit in the pipe without waiting for a reader.
  if (!setup.input.empty())
    (void)!::write(to_child[1], setup.input.data(), setup.input.size());
  if (!wait_for) ::close(to_child[1]);

  Outcome o;
  bool sent = false;
  char buf[65536];
  for (;;) {
    pollfd p{from_child[0], POLLIN, 0};
    if (::poll(&p, 1, 60000) <= 0) break;  // a hung program fails its test
    ssize_t n = ::read(from_child[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    o.out.append(buf, static_cast<std::size_t>(n));
    if (wait_for && !sent && o.out.find(*wait_for) != std::string::npos) {
      ::kill(pid, signal);
      sent = true;
    }
  }
  if (wait_for && !sent) ::kill(pid, SIGKILL);
  ::close(from_child[0]);
  if (wait_for) ::close(to_child[1]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  o.status = decode(wstatus);
  o.err = read_file((io / kErr).string());
  o.files = collect(dir);
  fs::remove_all(dir);
  fs::remove_all(io);
  return o;
}

}  // namespace

Outcome run(const Setup& setup) { return run_program(setup, nullptr, 0); }

Outcome run_and_signal(const Setup& setup, const std::string& wait_for, int signal) {
  return run_program(setup, &wait_for, signal);
}

}  // namespace rura::e2e
