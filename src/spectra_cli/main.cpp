// rura-spectra: response spectra, RotDnn and intensity measures of a record.
#include <new>
#include <string>
#include <vector>

#include "import/text_scan.h"
#include "os/os.h"
#include "spectra_cli/spectra_run.h"

int main(int argc, char** argv) {
  rura::os::remove_temporaries_on_stop();
  // A long record with its traces takes some MiB: on this kind of virtual
  // machine the first touch of each small page costs microseconds.
  rura::os::prefer_huge_page_heap(std::size_t{64} << 20);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out, err;
  int status;
  try {
    status = rura::spectra_cli::run_spectra(args, out, err);
  } catch (const std::bad_alloc&) {
    out.clear();
    err += "rura-spectra: not enough memory\n";
    status = rura::spectra_cli::kBadInput;
  }
  int error = rura::os::write_all(rura::os::standard_output(), out);
  // A message may quote a file's bytes or name: shown printable.
  rura::os::write_all(rura::os::standard_error(), rura::import::printable(err, true));
  if (error != 0 && status == 0) {
    rura::os::write_all(rura::os::standard_error(),
                        "rura-spectra: cannot write to standard output: " + rura::os::error_text(error) + "\n");
    return 1;
  }
  return status;
}
