// The parts of the operating-system layer that only build on its other calls,
// the same on every platform.
#include "os/os.h"

#include <cerrno>

namespace rura::os {

int write_all(File file, std::string_view data) {
  while (!data.empty()) {
    Transferred t = write_some(file, data.data(), data.size());
    if (t.error != 0) return t.error;
    data.remove_prefix(t.bytes);
  }
  return 0;
}

namespace {

// One output on its way: its temporary file, or the file written directly.
struct Pending {
  File file = kNoFile;
  bool own = false;          // `file` is ours to close
  std::string temporary;     // "" for a direct write
  std::string final_path;    // where the temporary file goes
  int note = -1;
};

// Removes every temporary file and closes every file opened here.
void drop(std::vector<Pending>& pending) {
  for (Pending& p : pending) {
    if (p.own && p.file != kNoFile) (void)close_file(p.file);
    p.file = kNoFile;
    if (!p.temporary.empty()) (void)remove_file(p.temporary.c_str());
    forget_temporary(p.note);
  }
}

OutputFailure write_pending(const std::vector<Output>& outputs, std::vector<Pending>& pending) {
  const auto fail = [&](OutputStep step, std::size_t k, int error) {
    drop(pending);
    return OutputFailure{step, k, error};
  };
  // Open everything first: a folder or a folder that takes no new file
  // stops the run before anything is written.
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    Pending& p = pending[k];
    if (outputs[k].path.empty()) {
      p.file = outputs[k].file;
      continue;
    }
    const NamedOutput named = look_up_output(outputs[k].path.c_str());
    if (named.kind == NameKind::folder) return fail(OutputStep::create, k, EISDIR);
    if (named.kind == NameKind::other && named.open != kNoFile) {
      p.file = named.open;
      continue;
    }
    if (named.kind == NameKind::other) {
      const Opened o = open_file(named.path.c_str(), OpenMode::write_existing);
      if (o.error != 0) return fail(OutputStep::create, k, o.error);
      p.file = o.file;
      p.own = true;
      continue;
    }
    Temporary t = create_temporary_beside(named.path);
    if (t.error != 0) return fail(OutputStep::create, k, t.error);
    p.file = t.file;
    p.own = true;
    p.temporary = std::move(t.path);
    p.final_path = named.path;
    p.note = t.note;
  }
  // The files, each complete and closed; then the direct writes.
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    Pending& p = pending[k];
    if (p.temporary.empty()) continue;
    const int written = write_all(p.file, outputs[k].bytes);
    const int closed = close_file(p.file);
    p.file = kNoFile;
    if (written != 0 || closed != 0) return fail(OutputStep::write, k, written != 0 ? written : closed);
  }
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    Pending& p = pending[k];
    if (!p.temporary.empty()) continue;
    if (int e = write_all(p.file, outputs[k].bytes); e != 0) return fail(OutputStep::write, k, e);
    if (p.own) {
      const int closed = close_file(p.file);
      p.file = kNoFile;
      if (closed != 0) return fail(OutputStep::write, k, closed);
    }
  }
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    Pending& p = pending[k];
    if (p.temporary.empty()) continue;
    if (int e = rename_file(p.temporary.c_str(), p.final_path.c_str()); e != 0)
      return fail(OutputStep::replace, k, e);
    forget_temporary(p.note);
    p.note = -1;
    p.temporary.clear();
  }
  return {};
}

}  // namespace

OutputFailure write_outputs(const std::vector<Output>& outputs) {
  std::vector<Pending> pending(outputs.size());
  try {
    return write_pending(outputs, pending);
  } catch (...) {  // out of memory on the way: no temporary file stays
    drop(pending);
    throw;
  }
}

}  // namespace rura::os
