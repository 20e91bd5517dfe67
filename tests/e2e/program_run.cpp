#include "e2e/program_run.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/read_whole.h"

#include "e2e_config.h"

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

// The launcher's arguments, then the program.
std::vector<char*> command() {
  std::vector<char*> argv;
  for (const std::string& a : config::launcher()) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(const_cast<char*>(config::program()));
  argv.push_back(nullptr);
  return argv;
}

// Starts the program in `dir` with the given descriptors as its standard
// streams; a file size limit (bytes, 0 for none) makes writes past it fail,
// or sends SIGXFSZ to a program that does not ignore it.
pid_t start(const std::string& dir, int in, int out, int err, long long size_limit,
            const std::vector<std::string>& environment) {
  std::vector<char*> argv = command();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
    if (size_limit > 0) {
      // As a shell leaves it: the program itself must turn the signal into
      // a failed write ("File too large").
      ::signal(SIGXFSZ, SIG_DFL);
      struct rlimit limit{static_cast<rlim_t>(size_limit), static_cast<rlim_t>(size_limit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// A pipe whose ends are not inherited by the program.
void make_pipe(int fds[2]) {
  if (::pipe(fds) != 0) throw std::runtime_error("pipe");
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
}

// A Windows build ends its lines in CR LF: checks that every line end of
// `text` is one (unless `what` is empty) and gives the text with LF line ends.
std::string from_crlf(const std::string& text, const std::string& what) {
  if (!config::crlf()) return text;
  std::string lf;
  lf.reserve(text.size());
  int bare = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      if (i == 0 || text[i - 1] != '\r') ++bare;
      else lf.pop_back();  // the CR of this CR LF
    }
    lf += text[i];
  }
  if (bare > 0 && !what.empty()) ADD_FAILURE() << what << ": " << bare << " line ends without CR";
  return lf;
}

const char* kErr = ".console-err";

}  // namespace

std::string read_file(const std::string& path) { return testing::read_whole(path); }

namespace {

// Runs the program with its console on pipes. Without `wait_for` the
// console input ends after `setup.input`; with it, the input stays open and
// `signal` is sent once standard output holds `wait_for`.
Outcome run_program(const Setup& setup, const std::string* wait_for, int signal,
                    long long size_limit = 0, const std::vector<std::string>& environment = {},
                    bool may_retry = true) {
  fs::path dir = make_folder();
  for (const auto& [name, text] : setup.files) write_file(dir / name, text);
  // Standard error goes to a file in a sibling folder, so it is not "left
  // behind"; standard output is a pipe, as on a console, so "/dev/stdout"
  // names it.
  fs::path io = make_folder();
  int to_child[2], from_child[2];
  // Close-on-exec: the program must hold no copy of the write end of its input.
  make_pipe(to_child);
  make_pipe(from_child);
  int err = ::open((io / kErr).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_t pid = start(dir.string(), to_child[0], from_child[1], err, size_limit, environment);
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
    if (wait_for && !sent && from_crlf(o.out, "").find(*wait_for) != std::string::npos) {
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
  const std::string err_text = read_file((io / kErr).string());
  // Wine itself, not the program, failed to start (its server went away as
  // the program came up): nothing of the program ran, so run it once more.
  if (config::windows() && may_retry && err_text.rfind("wine client error", 0) == 0) {
    fs::remove_all(dir);
    fs::remove_all(io);
    return run_program(setup, wait_for, signal, size_limit, environment, false);
  }
  o.out = from_crlf(o.out, "standard output");
  o.err = from_crlf(err_text, "standard error");
  o.files = collect(dir);
  // Files the run wrote (not those it left as they were) in their LF form.
  for (auto& [name, text] : o.files) {
    auto given = setup.files.find(name);
    if (text != kFolder && (given == setup.files.end() || given->second != text))
      text = from_crlf(text, name);
  }
  fs::remove_all(dir);
  fs::remove_all(io);
  return o;
}

}  // namespace

Outcome run(const Setup& setup) { return run_program(setup, nullptr, 0); }

Outcome run_with_size_limit(const Setup& setup, long long bytes) {
  return run_program(setup, nullptr, 0, bytes);
}

Outcome run_with_environment(const Setup& setup, const std::vector<std::string>& environment) {
  return run_program(setup, nullptr, 0, 0, environment);
}

Outcome run_and_signal(const Setup& setup, const std::string& wait_for, int signal) {
  return run_program(setup, &wait_for, signal);
}

}  // namespace rura::e2e
