// rura._rura: the binding of the core's functions to numpy arrays. Arguments
// are checked by the package (rura/__init__.py) and again here where a wrong
// one could reach memory it should not; the core is reached only through
// rura_core_adapter.h. The GIL is released while the core computes.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <string>
#include <utility>

#include "rura_core_adapter.h"

namespace py = pybind11;
namespace core = rura::python;

namespace {

using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;

constexpr std::int32_t kPeriods = 300;

// The samples of an n x 3 array, checked against the program's capacity.
std::int32_t sample_rows(const FloatArray& acc) {
  if (acc.ndim() != 2 || acc.shape(1) != 3)
    throw py::value_error("acc: expected an array of shape (n, 3)");
  if (acc.shape(0) > core::sample_capacity())
    throw py::value_error("acc: more than " + std::to_string(core::sample_capacity()) +
                          " samples, the most the program holds");
  return static_cast<std::int32_t>(acc.shape(0));
}

py::tuple read_record(const std::string& path) {
  core::StoredRecord record;
  {
    py::gil_scoped_release free;
    record = core::read_record(path);
  }
  FloatArray acc({static_cast<py::ssize_t>(record.n), py::ssize_t{3}});
  std::copy(record.acc.begin(), record.acc.end(), acc.mutable_data());
  return py::make_tuple(record.dt, std::move(acc), record.header);
}

FloatArray program_spectra(const FloatArray& acc, float dt, float h, const std::string& kernel) {
  const std::int32_t n = sample_rows(acc);
  if (!core::kernel_runs(kernel)) throw py::value_error("kernel: \"" + kernel + "\" does not run here");
  FloatArray out({py::ssize_t{4}, py::ssize_t{3}, py::ssize_t{kPeriods}});
  const float* in = acc.data();
  float* peaks = out.mutable_data();
  {
    py::gil_scoped_release free;
    core::program_spectra(in, n, dt, h, kernel, peaks);
  }
  return out;
}

FloatArray ground_velocity(const FloatArray& acc, float dt) {
  const std::int32_t n = sample_rows(acc);
  FloatArray out({static_cast<py::ssize_t>(n > 0 ? n : 1), py::ssize_t{3}});
  const float* in = acc.data();
  float* vel = out.mutable_data();
  {
    py::gil_scoped_release free;
    core::ground_velocity(in, n, dt, vel);
  }
  return out;
}

}  // namespace

PYBIND11_MODULE(_rura, m) {
  m.doc() = "The C++ core of rura; use the package rura, which checks the arguments.";
  m.attr("__version__") = RURA_VERSION;
  static py::exception<core::CommandFailure> record_error(m, "RecordError", PyExc_Exception);
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const core::CommandFailure& failure) {
      record_error(failure.message.c_str());
    }
  });
  m.def("read_record", &read_record, py::arg("path"));
  m.def("kernel_names", &core::kernel_names);
  m.def("kernel_runs", &core::kernel_runs, py::arg("name"));
  m.def("chosen_kernel", &core::chosen_kernel_name);
  m.def("program_periods", [] {
    const std::vector<float> p = core::program_periods();
    FloatArray out(static_cast<py::ssize_t>(p.size()));
    std::copy(p.begin(), p.end(), out.mutable_data());
    return out;
  });
  m.def("program_spectra", &program_spectra, py::arg("acc"), py::arg("dt"), py::arg("h"),
        py::arg("kernel"));
  m.def("ground_velocity", &ground_velocity, py::arg("acc"), py::arg("dt"));
  m.attr("sample_capacity") = core::sample_capacity();
}
