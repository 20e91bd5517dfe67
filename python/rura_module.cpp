// rura._rura: the binding of the core's functions to numpy arrays. The
// package (rura/__init__.py) passes each argument on as it was given; here
// each is taken as the type it must be (a ValueError naming it otherwise:
// no string read as a list of digits, no float as a component number), and
// the core adapter checks its value by the commands' rules. The core is
// reached only through rura_core_adapter.h. The GIL is released while the
// core computes.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rura_core_adapter.h"

namespace py = pybind11;
namespace core = rura::python;

namespace {

using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;
using DoubleArray = py::array_t<double, py::array::forcecast>;

constexpr std::int32_t kPeriods = 300;

[[noreturn]] void refuse(const std::string& name, const std::string& expected, const py::handle& value) {
  throw py::value_error(name + ": expected " + expected + ", got " + py::repr(value).cast<std::string>());
}

bool is_instance_of(const py::handle& value, const char* module, const char* type) {
  return py::isinstance(value, py::module_::import(module).attr(type));
}

bool is_bool(const py::handle& value) {
  return PyBool_Check(value.ptr()) || is_instance_of(value, "numpy", "bool_");
}

// A real number: int, float or a numpy number, never a bool or a string.
double number(const py::handle& value, const std::string& name) {
  if (is_bool(value) || !is_instance_of(value, "numbers", "Real")) refuse(name, "a number", value);
  return value.cast<double>();
}

bool flag(const py::handle& value, const std::string& name) {
  if (!is_bool(value)) refuse(name, "True or False", value);
  return value.cast<bool>();
}

std::string text(const py::handle& value, const std::string& name) {
  if (!py::isinstance<py::str>(value)) refuse(name, "a string", value);
  return value.cast<std::string>();
}

// A list, tuple or one-dimensional array; never a string (whose characters
// are not the items meant).
std::vector<py::object> items(const py::handle& value, const std::string& name, const std::string& expected) {
  if (py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value) || !py::isinstance<py::sequence>(value)) {
    if (py::isinstance<py::array>(value) && py::array(py::reinterpret_borrow<py::object>(value)).ndim() == 1) {
      std::vector<py::object> out;
      for (const py::handle item : value) out.push_back(py::reinterpret_borrow<py::object>(item));
      return out;
    }
    refuse(name, expected, value);
  }
  std::vector<py::object> out;
  for (const py::handle item : value) out.push_back(py::reinterpret_borrow<py::object>(item));
  return out;
}

// One number or a list of them.
std::vector<double> numbers(const py::handle& value, const std::string& name) {
  if (!py::isinstance<py::str>(value) && is_instance_of(value, "numbers", "Real") && !is_bool(value))
    return {number(value, name)};
  std::vector<double> out;
  for (const py::object& item : items(value, name, "a number or a list of numbers")) out.push_back(number(item, name));
  return out;
}

std::optional<double> optional_number(const py::handle& value, const std::string& name) {
  if (value.is_none()) return std::nullopt;
  return number(value, name);
}

std::string optional_text(const py::handle& value, const std::string& name) {
  return value.is_none() ? std::string() : text(value, name);
}

// The samples as doubles, any strides; a ValueError for what is not an
// array of numbers.
DoubleArray samples(const py::handle& value, const std::string& name) {
  try {
    py::object array = py::module_::import("numpy").attr("asarray")(value);
    const std::string kind = array.attr("dtype").attr("kind").cast<std::string>();
    if (kind != "f" && kind != "i" && kind != "u") refuse(name, "an array of numbers", value);
    return DoubleArray::ensure(array);
  } catch (const py::error_already_set&) {
    refuse(name, "an array of numbers", value);
  }
}

py::tuple component_tuple(const core::ComponentInfo& c) {
  return py::make_tuple(c.name, c.direction, c.azimuth ? py::cast(*c.azimuth) : py::none(), c.present);
}

// A record for the package: (dt, acc n x 3 float32, stated dt, unit,
// format, header, components as (name, direction, azimuth, present)).
py::tuple record_tuple(const core::StoredRecord& record) {
  FloatArray acc({static_cast<py::ssize_t>(record.n), py::ssize_t{3}});
  std::copy(record.acc.begin(), record.acc.end(), acc.mutable_data());
  py::tuple comps(3);
  for (std::size_t c = 0; c < 3; ++c) comps[c] = component_tuple(record.components[c]);
  return py::make_tuple(record.dt, std::move(acc), record.stated_dt, record.unit, record.format,
                        py::tuple(py::cast(record.header)), comps);
}

std::string path_text(const py::handle& value, const std::string& name) {
  try {
    return py::module_::import("os").attr("fsdecode")(value).cast<std::string>();
  } catch (const py::error_already_set&) {
    refuse(name, "a file name", value);
  }
}

py::tuple read_record(const py::object& path) {
  const std::string name = path_text(path, "path");
  if (name.find('\0') != std::string::npos) throw py::value_error("path: contains a NUL character");
  core::StoredRecord record;
  {
    py::gil_scoped_release free;
    record = core::read_record(name);
  }
  return record_tuple(record);
}

py::tuple make_record(const py::object& acc, const py::object& dt, const py::object& unit, const py::object& names) {
  DoubleArray a = samples(acc, "acc");
  if (a.ndim() != 2 || a.shape(1) != 3) {
    std::string shape = py::repr(py::module_::import("numpy").attr("shape")(a)).cast<std::string>();
    throw py::value_error("acc: expected an array of shape (n, 3), got shape " + shape);
  }
  py::array_t<double, py::array::c_style | py::array::forcecast> c = a;
  std::vector<std::string> texts;
  for (const py::object& n : items(names, "names", "three names")) texts.push_back(text(n, "names"));
  return record_tuple(core::make_record(c.data(), static_cast<std::size_t>(c.shape(0)), number(dt, "dt"),
                                        text(unit, "unit"), std::move(texts)));
}

py::tuple import_record(const py::object& paths, const py::kwargs& kw) {
  core::ImportRequest r;
  if (py::isinstance<py::str>(paths) || py::isinstance<py::bytes>(paths) ||
      py::hasattr(paths, "__fspath__")) {
    r.paths.push_back(path_text(paths, "paths"));
  } else {
    for (const py::object& p : items(paths, "paths", "one to three file names")) r.paths.push_back(path_text(p, "paths"));
  }
  r.unit = text(kw["unit"], "unit");
  r.format = optional_text(kw["format"], "format");
  r.input_unit = optional_text(kw["input_unit"], "input_unit");
  r.dt = optional_number(kw["dt"], "dt");
  const py::object columns = kw["columns"];
  if (!columns.is_none()) {
    const std::string expected = "column numbers counted from 1, e.g. (2, 3, 4)";
    for (const py::object& c : items(columns, "columns", expected)) {
      if (is_bool(c) || !is_instance_of(c, "numbers", "Integral")) refuse("columns", expected, columns);
      r.columns.push_back(c.cast<long long>());
    }
  }
  r.decimal_comma = flag(kw["decimal_comma"], "decimal_comma");
  r.start = optional_number(kw["start"], "start");
  r.end = optional_number(kw["end"], "end");
  r.window = optional_text(kw["window"], "window");
  core::ImportedRecord imported;
  {
    py::gil_scoped_release free;
    imported = core::import_files(r);
  }
  return py::make_tuple(record_tuple(imported.record), imported.notes);
}

// The program's rows of an n x 3 array, checked against its capacity.
std::int32_t sample_rows(const FloatArray& acc) {
  if (acc.ndim() != 2 || acc.shape(1) != 3) throw py::value_error("acc: expected an array of shape (n, 3)");
  core::check_program_samples(static_cast<std::size_t>(acc.shape(0)));
  return static_cast<std::int32_t>(acc.shape(0));
}

std::string program_kernel(const py::handle& kernel) {
  if (kernel.is_none()) return core::chosen_kernel_name();
  const std::string name = text(kernel, "kernel");
  if (!core::kernel_runs(name)) throw py::value_error("kernel: no kernel \"" + name + "\" runs here");
  return name;
}

FloatArray program_spectra(const FloatArray& acc, float dt, const py::object& damping, const py::object& kernel) {
  const std::int32_t n = sample_rows(acc);
  const double h = number(damping, "damping");
  core::check_program_damping(h);
  const std::string k = program_kernel(kernel);
  FloatArray out({py::ssize_t{4}, py::ssize_t{3}, py::ssize_t{kPeriods}});
  const float* in = acc.data();
  float* peaks = out.mutable_data();
  {
    py::gil_scoped_release free;
    core::program_spectra(in, n, dt, static_cast<float>(h), k, peaks);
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

template <typename T>
py::array_t<T> shaped(const std::vector<T>& values, std::vector<py::ssize_t> shape) {
  py::array_t<T> out(shape);
  std::copy(values.begin(), values.end(), out.mutable_data());
  return out;
}

// rura-spectra's analysis of `acc` ((n,) or (n, components), any strides).
// `components`: (name, direction, azimuth, present) per column, or None
// (samples given as an array: every column present, directions unknown).
py::dict analyse(const py::object& acc_value, const py::object& dt, const py::object& periods,
                 const py::object& damping, const py::object& rotd, bool rotd_default,
                 const py::object& horizontals, const py::object& pair_vertical, const py::object& measures, const py::object& unit,
                 const py::object& input_unit, bool stored, const py::object& components,
                 const py::object& kernel, const py::object& sa_avg, const py::object& ductility,
                 const py::object& hardening, const py::object& ductility_tolerance) {
  DoubleArray acc = samples(acc_value, "acc");
  if (acc.ndim() == 1) acc = DoubleArray::ensure(acc.attr("reshape")(-1, 1));
  if (acc.ndim() != 2) {
    const std::string shape = py::repr(py::module_::import("numpy").attr("shape")(acc)).cast<std::string>();
    throw py::value_error("acc: expected an array of shape (n,) or (n, components), got shape " + shape);
  }
  core::AnalysisRequest r;
  r.acc = acc.data();
  r.n = static_cast<std::size_t>(acc.shape(0));
  r.comps = static_cast<std::size_t>(acc.shape(1));
  r.sample_step = acc.strides(0) / static_cast<py::ssize_t>(sizeof(double));
  r.component_step = acc.strides(1) / static_cast<py::ssize_t>(sizeof(double));
  if (dt.is_none()) throw py::value_error("dt: missing (needed unless acc is a Record)");
  r.dt = number(dt, "dt");
  r.periods = py::isinstance<py::str>(periods) ? core::named_periods(periods.cast<std::string>())
                                               : numbers(periods, "periods");
  r.dampings = numbers(damping, "damping");
  if (rotd.is_none()) r.percentiles = std::vector<double>{};
  else if (!rotd_default) {
    // Percentiles as numbers, the geometric-mean measures by name, in a list.
    const std::string expected = "a number or a list of numbers";
    std::vector<py::object> asked;
    if (!py::isinstance<py::str>(rotd) && !is_bool(rotd) && is_instance_of(rotd, "numbers", "Real"))
      asked.push_back(rotd);
    else
      asked = items(rotd, "rotd", expected);
    std::vector<double> percentiles;
    for (const py::object& item : asked) {
      if (py::isinstance<py::str>(item)) r.rotd_names.push_back(item.cast<std::string>());
      else if (!is_bool(item) && is_instance_of(item, "numbers", "Real")) percentiles.push_back(number(item, "rotd"));
      else refuse("rotd", expected, rotd);
    }
    r.percentiles = std::move(percentiles);
  }
  if (!horizontals.is_none()) {
    const std::vector<py::object> pair = items(horizontals, "horizontals", "two component numbers (from 0) or names");
    for (const py::object& h : pair) {
      if (py::isinstance<py::str>(h)) r.horizontals.names.push_back(h.cast<std::string>());
      else if (!is_bool(h) && is_instance_of(h, "numbers", "Integral")) r.horizontals.numbers.push_back(h.cast<long long>());
      else refuse("horizontals", "two component numbers (from 0) or names", horizontals);
    }
    if (!r.horizontals.names.empty() && !r.horizontals.numbers.empty())
      refuse("horizontals", "two component numbers (from 0) or two names", horizontals);
    if (pair.empty()) refuse("horizontals", "two component numbers (from 0) or names", horizontals);
  }
  r.pair_vertical = flag(pair_vertical, "pair_vertical");
  r.measures = flag(measures, "measures");
  r.unit = text(unit, "unit");
  r.input_unit = text(input_unit, "input_unit");
  r.stored = stored;
  if (components.is_none()) {
    for (std::size_t c = 0; c < r.comps; ++c) {
      core::ComponentInfo info;
      info.name = std::to_string(c + 1);
      r.components.push_back(std::move(info));
    }
  } else {
    for (const py::handle c : components) {
      const py::tuple t = py::reinterpret_borrow<py::tuple>(c);
      core::ComponentInfo info;
      info.name = t[0].cast<std::string>();
      info.direction = t[1].cast<std::string>();
      if (!t[2].is_none()) info.azimuth = t[2].cast<double>();
      info.present = t[3].cast<bool>();
      r.components.push_back(std::move(info));
    }
  }
  if (!kernel.is_none()) r.kernel = text(kernel, "kernel");
  r.sa_avg = optional_number(sa_avg, "sa_avg");
  if (!ductility.is_none()) r.ductilities = numbers(ductility, "ductility");
  r.hardening = number(hardening, "hardening");
  r.ductility_tolerance = number(ductility_tolerance, "ductility_tolerance");
  core::AnalysisResult result;
  {
    py::gil_scoped_release free;
    result = core::analyse(r);
  }
  const auto nd = static_cast<py::ssize_t>(r.dampings.size());
  const auto np = static_cast<py::ssize_t>(r.periods.size());
  const auto nc = static_cast<py::ssize_t>(result.columns.size());
  py::dict out;
  out["damping"] = shaped(r.dampings, {nd});
  out["period"] = shaped(r.periods, {np});
  out["columns"] = py::tuple(py::cast(result.columns));
  out["percentiles"] = result.percentiles;
  out["pair"] = result.has_pair ? py::object(py::make_tuple(result.pair[0], result.pair[1])) : py::none();
  const std::pair<const char*, const std::vector<double>*> quantities[] = {
      {"psa", &result.psa}, {"psv", &result.psv}, {"sd", &result.sd},
      {"sa", &result.sa},   {"sv", &result.sv},   {"avel", &result.avel}};
  for (const auto& [name, values] : quantities) out[name] = shaped(*values, {nd, np, nc});
  if (!result.percentiles.empty()) {
    out["rotd"] = shaped(result.rotd, {static_cast<py::ssize_t>(result.percentiles.size()), nd, np});
    out["angle_min"] = shaped(result.angle_min, {nd, np});
    out["angle_max"] = shaped(result.angle_max, {nd, np});
  }
  if (!result.gmrotd50.empty()) out["gmrotd50"] = shaped(result.gmrotd50, {nd, np});
  if (!result.gmroti50.empty()) {
    out["gmroti50"] = shaped(result.gmroti50, {nd, np});
    out["gmroti50_angle"] = shaped(result.gmroti50_angle, {nd});
  }
  if (!result.measures.empty()) {
    out["measures"] = shaped(result.measures, {nc, static_cast<py::ssize_t>(result.measures.size()) / nc});
    if (!result.ground_rotd50.empty())
      out["ground_rotd50"] = shaped(result.ground_rotd50, {static_cast<py::ssize_t>(result.ground_rotd50.size())});
  }
  if (r.ductilities) {
    const auto nm = static_cast<py::ssize_t>(r.ductilities->size());
    out["ductility"] = shaped(*r.ductilities, {nm});
    out["inelastic"] = shaped(result.inelastic, {nd, np, nm, nc, py::ssize_t{8}});
  }
  out["core_seconds"] = result.core_seconds;
  return out;
}

}  // namespace

PYBIND11_MODULE(_rura, m) {
  m.doc() = "The C++ core of rura; use the package rura.";
  m.attr("__version__") = RURA_VERSION;
  static py::exception<core::CommandFailure> record_error(m, "RecordError", PyExc_Exception);
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const core::CommandFailure& failure) {
      record_error(failure.message.c_str());
    } catch (const core::ArgumentError& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    }
  });
  m.def("read_record", &read_record, py::arg("path"));
  m.def("make_record", &make_record, py::arg("acc"), py::arg("dt"), py::arg("unit"), py::arg("names"));
  m.def("import_files", &import_record, py::arg("paths"));
  m.def("file_formats", [] {
    py::list out;
    for (const core::FormatRow& f : core::file_formats())
      out.append(py::make_tuple(f.name, f.alias, f.label, f.display));
    return out;
  });
  m.def("import_units", &core::import_units);
  m.def("spectra_units", &core::spectra_units);
  m.def("kernel_names", &core::kernel_names);
  m.def("kernel_runs", &core::kernel_runs, py::arg("name"));
  m.def("chosen_kernel", &core::chosen_kernel_name);
  m.def("program_periods", [] {
    const std::vector<float> p = core::program_periods();
    FloatArray out(static_cast<py::ssize_t>(p.size()));
    std::copy(p.begin(), p.end(), out.mutable_data());
    return out;
  });
  m.def("program_spectra", &program_spectra, py::arg("acc"), py::arg("dt"), py::arg("damping"),
        py::arg("kernel"));
  m.def("ground_velocity", &ground_velocity, py::arg("acc"), py::arg("dt"));
  m.attr("sample_capacity") = core::sample_capacity();
  m.def("named_periods", [](const std::string& name) {
    const std::vector<double> p = core::named_periods(name);
    return shaped(p, {static_cast<py::ssize_t>(p.size())});
  }, py::arg("name"));
  m.def("response_kernel_names", &core::response_kernel_names);
  m.def("response_kernel_runs", &core::response_kernel_runs, py::arg("name"));
  m.def("chosen_response_kernel", &core::chosen_response_kernel_name);
  m.def("analyse", &analyse, py::arg("acc"), py::arg("dt"), py::arg("periods"), py::arg("damping"),
        py::arg("rotd"), py::arg("rotd_default"), py::arg("horizontals"), py::arg("pair_vertical"),
        py::arg("measures"),
        py::arg("unit"), py::arg("input_unit"), py::arg("stored"), py::arg("components"),
        py::arg("kernel"), py::arg("sa_avg") = py::none(), py::arg("ductility") = py::none(),
        py::arg("hardening") = core::AnalysisRequest{}.hardening,
        py::arg("ductility_tolerance") = core::AnalysisRequest{}.ductility_tolerance);
}
