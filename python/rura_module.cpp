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
#include <vector>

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

py::tuple import_record(const core::ImportRequest& request) {
  core::ImportedRecord imported;
  {
    py::gil_scoped_release free;
    imported = core::import_files(request);
  }
  const core::StoredRecord& record = imported.record;
  FloatArray acc({static_cast<py::ssize_t>(record.n), py::ssize_t{3}});
  std::copy(record.acc.begin(), record.acc.end(), acc.mutable_data());
  return py::make_tuple(record.dt, std::move(acc), record.header, imported.notes);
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

using DoubleArray = py::array_t<double, py::array::forcecast>;

template <typename T>
py::array_t<T> shaped(const std::vector<T>& values, std::vector<py::ssize_t> shape) {
  py::array_t<T> out(shape);
  std::copy(values.begin(), values.end(), out.mutable_data());
  return out;
}

// rura-spectra's analysis of `acc` (n x components, any strides). The
// package has checked every argument; what could reach past the arrays is
// checked again.
py::dict analyse(const DoubleArray& acc, double dt, std::vector<double> periods,
                 std::vector<double> dampings, std::vector<double> percentiles,
                 std::pair<std::size_t, std::size_t> horizontals, bool measures,
                 const std::string& kernel) {
  if (acc.ndim() != 2) throw py::value_error("acc: expected an array of shape (n, components)");
  core::AnalysisRequest r;
  r.acc = acc.data();
  r.n = static_cast<std::size_t>(acc.shape(0));
  r.comps = static_cast<std::size_t>(acc.shape(1));
  r.sample_step = acc.strides(0) / static_cast<py::ssize_t>(sizeof(double));
  r.component_step = acc.strides(1) / static_cast<py::ssize_t>(sizeof(double));
  if (r.n == 0 || r.comps == 0) throw py::value_error("acc: holds no samples");
  if (!kernel.empty() && !core::response_kernel_runs(kernel))
    throw py::value_error("kernel: \"" + kernel + "\" does not run here");
  const bool pair_used = !percentiles.empty() || (measures && r.comps >= 2);
  if (pair_used &&
      (horizontals.first >= r.comps || horizontals.second >= r.comps || horizontals.first == horizontals.second))
    throw py::value_error("horizontals: not two components of acc");
  r.dt = dt;
  r.periods = std::move(periods);
  r.dampings = std::move(dampings);
  r.percentiles = std::move(percentiles);
  r.horizontals[0] = horizontals.first;
  r.horizontals[1] = horizontals.second;
  r.measures = measures;
  r.kernel = kernel;
  core::AnalysisResult result;
  {
    py::gil_scoped_release free;
    result = core::analyse(r);
  }
  const auto nd = static_cast<py::ssize_t>(r.dampings.size());
  const auto np = static_cast<py::ssize_t>(r.periods.size());
  const auto nc = static_cast<py::ssize_t>(r.comps);
  py::dict out;
  const std::pair<const char*, const std::vector<double>*> quantities[] = {
      {"psa", &result.psa}, {"psv", &result.psv}, {"sd", &result.sd},
      {"sa", &result.sa},   {"sv", &result.sv},   {"avel", &result.avel}};
  for (const auto& [name, values] : quantities) out[name] = shaped(*values, {nd, np, nc});
  if (!r.percentiles.empty()) {
    out["rotd"] = shaped(result.rotd, {static_cast<py::ssize_t>(r.percentiles.size()), nd, np});
    out["angle_min"] = shaped(result.angle_min, {nd, np});
    out["angle_max"] = shaped(result.angle_max, {nd, np});
  }
  if (measures) {
    out["measures"] = shaped(result.measures, {nc, py::ssize_t{7}});
    if (!result.ground_rotd50.empty()) out["ground_rotd50"] = shaped(result.ground_rotd50, {py::ssize_t{3}});
  }
  out["core_seconds"] = result.core_seconds;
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
  m.def("import_files",
        [](std::vector<std::string> paths, std::string unit, std::string format, std::string input_unit,
           std::string dt, std::string columns, bool decimal_comma, std::string start, std::string end,
           bool strong) {
          core::ImportRequest r;
          r.paths = std::move(paths);
          r.unit = std::move(unit);
          r.format = std::move(format);
          r.input_unit = std::move(input_unit);
          r.dt = std::move(dt);
          r.columns = std::move(columns);
          r.decimal_comma = decimal_comma;
          r.start = std::move(start);
          r.end = std::move(end);
          r.strong = strong;
          return import_record(r);
        },
        py::arg("paths"), py::arg("unit"), py::arg("format"), py::arg("input_unit"), py::arg("dt"),
        py::arg("columns"), py::arg("decimal_comma"), py::arg("start"), py::arg("end"),
        py::arg("strong"));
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
  m.def("named_periods", [](const std::string& name) {
    std::vector<double> p;
    const std::string error = core::named_periods(name, p);
    if (!error.empty()) throw py::value_error("periods: " + error);
    return shaped(p, {static_cast<py::ssize_t>(p.size())});
  }, py::arg("name"));
  m.def("response_kernel_names", &core::response_kernel_names);
  m.def("response_kernel_runs", &core::response_kernel_runs, py::arg("name"));
  m.def("chosen_response_kernel", &core::chosen_response_kernel_name);
  m.def("analyse", &analyse, py::arg("acc"), py::arg("dt"), py::arg("periods"), py::arg("dampings"),
        py::arg("percentiles"), py::arg("horizontals"), py::arg("measures"), py::arg("kernel"));
}
