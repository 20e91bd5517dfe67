// Outputs written all or none (os::write_outputs) and whole-file reads with
// their limit (os::read_file), each case in a folder of its own, comparing
// every file left behind.
#include "os/os.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#define RURA_HAS_FORK 1
#endif

#include "support/read_whole.h"

namespace rura {
namespace {

namespace fs = std::filesystem;

const std::string kFolder = "<folder>";
const std::string kLink = "<link to ";

class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::current_path() /
           ("rura-outputs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // name -> contents, kFolder, or kLink + target + ">".
  void make(const std::map<std::string, std::string>& files) const {
    for (const auto& [name, text] : files) {
      if (text == kFolder) fs::create_directories(dir_ / name);
      else if (text.rfind(kLink, 0) == 0)
        fs::create_symlink(text.substr(kLink.size(), text.size() - kLink.size() - 1), dir_ / name);
      else std::ofstream(dir_ / name, std::ios::binary) << text;
    }
  }

  std::map<std::string, std::string> left() const {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (e.is_symlink()) m[name] = kLink + fs::read_symlink(e.path()).string() + ">";
      else if (e.is_directory()) m[name] = kFolder;
      else if (!e.is_regular_file()) m[name] = "<not a file>";  // a pipe is never opened here
      else m[name] = testing::read_whole(e.path().string());
    }
    return m;
  }

  fs::path dir_;
};

TEST_F(OutputFiles, EveryOutputOrNone) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> before;
    std::vector<std::pair<std::string, std::string>> outputs;  // name, text
    os::OutputStep step;
    std::size_t index;
    int error;
    std::map<std::string, std::string> after;
    bool links = false;  // needs symbolic links (not made on Windows)
  };
  const std::string older = "an older and longer output\n";
  const Case cases[] = {
      {"a new file", {}, {{"a.csv", "1\n"}}, os::OutputStep::none, 0, 0, {{"a.csv", "1\n"}}},
      {"an older, longer file replaced whole", {{"a.csv", older}}, {{"a.csv", "1\n"}},
       os::OutputStep::none, 0, 0, {{"a.csv", "1\n"}}},
      {"a leftover a.csv.partial neither used nor removed",
       {{"a.csv.partial", older}}, {{"a.csv", "1\n"}}, os::OutputStep::none, 0, 0,
       {{"a.csv", "1\n"}, {"a.csv.partial", older}}},
      {"an input named in.partial, output in", {{"in.partial", "input\n"}, {"in", older}},
       {{"in", "1\n"}}, os::OutputStep::none, 0, 0, {{"in", "1\n"}, {"in.partial", "input\n"}}},
      {"two outputs, the second a folder: the older first survives",
       {{"a.csv", older}, {"somedir", kFolder}}, {{"a.csv", "1\n"}, {"somedir", "2\n"}},
       os::OutputStep::create, 1, EISDIR, {{"a.csv", older}, {"somedir", kFolder}}},
      {"the first a folder, the second new", {{"somedir", kFolder}},
       {{"somedir", "1\n"}, {"b.csv", "2\n"}}, os::OutputStep::create, 0, EISDIR,
       {{"somedir", kFolder}}},
      {"an output in a missing folder", {{"a.csv", older}},
       {{"a.csv", "1\n"}, {"nowhere/b.csv", "2\n"}}, os::OutputStep::create, 1, ENOENT,
       {{"a.csv", older}}},
      {"two outputs written", {{"b.json", older}}, {{"a.csv", "1\n"}, {"b.json", "2\n"}},
       os::OutputStep::none, 0, 0, {{"a.csv", "1\n"}, {"b.json", "2\n"}}},
      // A link at the old predictable temporary name leads nowhere it is told.
      {"a link at a.csv.partial", {{"a.csv.partial", kLink + "victim>"}, {"victim", "kept\n"}},
       {{"a.csv", "1\n"}}, os::OutputStep::none, 0, 0,
       {{"a.csv", "1\n"}, {"a.csv.partial", kLink + "victim>"}, {"victim", "kept\n"}}, true},
      // The output through a link: the file it leads to is replaced, the
      // link stays a link.
      {"an output that is a link", {{"a.csv", kLink + "real.csv>"}, {"real.csv", older}},
       {{"a.csv", "1\n"}}, os::OutputStep::none, 0, 0,
       {{"a.csv", kLink + "real.csv>"}, {"real.csv", "1\n"}}, true},
      {"a link that leads to no file yet", {{"a.csv", kLink + "real.csv>"}}, {{"a.csv", "1\n"}},
       os::OutputStep::none, 0, 0, {{"a.csv", kLink + "real.csv>"}, {"real.csv", "1\n"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
#ifdef _WIN32
    if (c.links) continue;
#endif
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    make(c.before);
    std::vector<os::Output> outputs;
    for (const auto& [name, text] : c.outputs) outputs.push_back({path(name), os::kNoFile, text});
    const os::OutputFailure f = os::write_outputs(outputs);
    EXPECT_EQ(f.step, c.step);
    if (c.step != os::OutputStep::none) {
      EXPECT_EQ(f.index, c.index);
      EXPECT_EQ(f.error, c.error);
    }
    EXPECT_EQ(left(), c.after);
  }
}

TEST_F(OutputFiles, ReadsAreLimited) {
  make({{"small.txt", "0123456789"}, {"folder", kFolder}});
  struct Case {
    const char* name;
    std::size_t limit;
    int error;
    std::string bytes;
  };
  const Case cases[] = {
      {"small.txt", 10, 0, "0123456789"},
      {"small.txt", 9, EFBIG, ""},
      {"folder", 100, EISDIR, ""},
      {"missing.txt", 100, ENOENT, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at most " + std::to_string(c.limit));
    const os::FileContent got = os::read_file(path(c.name).c_str(), c.limit);
    EXPECT_EQ(got.error, c.error);
    EXPECT_EQ(got.bytes, c.bytes);
  }
#ifdef RURA_HAS_FORK
  // A device that never ends stops at the limit.
  const os::FileContent zero = os::read_file("/dev/zero", 1 << 20);
  EXPECT_EQ(zero.error, EFBIG);
  EXPECT_TRUE(zero.bytes.empty());
#endif
}

#ifdef RURA_HAS_FORK
// A named pipe or a device is written directly, never replaced by a file.
TEST_F(OutputFiles, APipeIsWrittenDirectly) {
  make({{"a.csv", "older\n"}});
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  const pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    const std::string got = testing::read_whole(path("fifo"));
    ::_exit(got == "through the pipe\n" ? 0 : 1);
  }
  const os::OutputFailure f =
      os::write_outputs({{path("a.csv"), os::kNoFile, "1\n"}, {path("fifo"), os::kNoFile, "through the pipe\n"}});
  EXPECT_EQ(f.step, os::OutputStep::none);
  int status = 0;
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  struct stat st{};
  ASSERT_EQ(::lstat(path("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(left().at("a.csv"), "1\n");
  EXPECT_EQ(left().size(), 2u);
}

// A failed direct write (a full device) replaces no file; a failed file
// write writes nothing directly.
// The device is named through a link of the test's own, so that a fault
// that replaced the output would replace the link, not the system's device.
TEST_F(OutputFiles, AFailedDirectWriteReplacesNoFile) {
  make({{"a.csv", "older\n"}, {"full", kLink + "/dev/full>"}});
  const os::OutputFailure f =
      os::write_outputs({{path("a.csv"), os::kNoFile, "1\n"}, {path("full"), os::kNoFile, "2\n"}});
  EXPECT_EQ(f.step, os::OutputStep::write);
  EXPECT_EQ(f.index, 1u);
  EXPECT_EQ(f.error, ENOSPC);
  const std::map<std::string, std::string> kept{{"a.csv", "older\n"}, {"full", kLink + "/dev/full>"}};
  EXPECT_EQ(left(), kept);

  const os::Pipe pipe = os::open_pipe();
  ASSERT_EQ(pipe.error, 0);
  const os::OutputFailure g = os::write_outputs(
      {{"", pipe.write_end, "shown\n"}, {path("a.csv"), os::kNoFile, "1\n"}, {path("no/b.csv"), os::kNoFile, "2\n"}});
  EXPECT_EQ(g.step, os::OutputStep::create);
  (void)os::close_file(pipe.write_end);
  char buf[16];
  EXPECT_EQ(os::read_some(pipe.read_end, buf, sizeof buf).bytes, 0u);  // nothing shown
  (void)os::close_file(pipe.read_end);
  EXPECT_EQ(left(), kept);
}

// In a child process whose SIGXFSZ and SIGINT are as a shell leaves them.
// Each ends its run the way the case says; the parent compares the folder.
int in_child(void (*body)(const std::string& dir), const std::string& dir, pid_t* started = nullptr) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    os::remove_temporaries_on_stop();
    body(dir);
    ::_exit(0);
  }
  if (started) {
    *started = child;
    return 0;
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// A file size limit: the write fails with EFBIG ("File too large") instead
// of the signal ending the process, and no temporary file is left.
TEST_F(OutputFiles, AFileSizeLimitFailsTheWrite) {
  make({{"a.csv", "older\n"}});
  const int status = in_child(
      [](const std::string& dir) {
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const os::OutputFailure f =
            os::write_outputs({{dir + "/a.csv", os::kNoFile, std::string(10000, 'x')}});
        ::_exit(f.step == os::OutputStep::write && f.error == EFBIG ? 0 : 1);
      },
      dir_.string());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(os::error_text(EFBIG), "File too large");
  EXPECT_EQ(left(), (std::map<std::string, std::string>{{"a.csv", "older\n"}}));
}

// An interrupt while the outputs are written (here: waiting for a reader of
// a pipe, after the first file's temporary file is made) removes the
// temporary file; the older output survives; the process ends by the signal.
TEST_F(OutputFiles, AnInterruptRemovesTheTemporaryFiles) {
  make({{"a.csv", "older\n"}});
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  pid_t child = 0;
  in_child(
      [](const std::string& dir) {
        (void)os::write_outputs(
            {{dir + "/a.csv", os::kNoFile, "1\n"}, {dir + "/fifo", os::kNoFile, "never read\n"}});
      },
      dir_.string(), &child);
  // Until the temporary file is there.
  for (int i = 0; i < 1000 && left().size() < 3; ++i) ::usleep(5000);
  EXPECT_EQ(left().size(), 3u) << "no temporary file appeared";
  ASSERT_EQ(::kill(child, SIGINT), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
  const auto files = left();
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(files.at("a.csv"), "older\n");
  EXPECT_EQ(files.count("fifo"), 1u);
}
#endif

}  // namespace
}  // namespace rura
