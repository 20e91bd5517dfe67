#include "analysis/spectra_compute.h"

#include <algorithm>
#include <memory>
#include <numbers>

#include "analysis/geometric_mean_rotation.h"

namespace rura::analysis {

double circular_frequency(double period) { return 2.0 * std::numbers::pi / period; }

Motion prepare_motion(double dt, std::vector<std::vector<double>> acc, bool displacement) {
  Motion m;
  m.dt = dt;
  m.acc = std::move(acc);
  for (const auto& a : m.acc) {
    m.vel.push_back(integrate_trapezoid(a, dt));
    if (displacement) m.dis.push_back(integrate_trapezoid(m.vel.back(), dt));
  }
  return m;
}

namespace {

PairInput pair_input(const Motion& motion, double h, std::size_t c0, std::size_t c1) {
  PairInput in;
  in.h = h;
  in.dt = motion.dt;
  in.n = motion.samples();
  in.acc[0] = motion.acc[c0].data();
  in.acc[1] = motion.acc[c1].data();
  in.vel[0] = motion.vel[c0].data();
  in.vel[1] = motion.vel[c1].data();
  return in;
}

double now(StageTimes* times) { return times && times->clock ? times->clock() : 0.0; }

}  // namespace

std::vector<SpectrumRow> damping_rows(const Motion& motion, double h, const SpectraRequest& request,
                                      const AngleTable& angles, StageTimes* times) {
  const ResponseKernel& kernel = request.kernel ? *request.kernel : widest_response_kernel();
  const std::size_t count = request.periods.size(), comps = motion.acc.size();
  std::vector<double> omega;
  for (double t : request.periods) omega.push_back(circular_frequency(t));
  std::vector<SpectrumRow> rows(count);
  for (std::size_t k = 0; k < count; ++k) {
    rows[k].damping = h;
    rows[k].period = request.periods[k];
    rows[k].comps.resize(comps);
  }
  std::vector<PairPeaks> out(count);
  auto keep = [&](std::size_t c0, std::size_t c1, std::size_t first, std::size_t last) {
    for (std::size_t k = first; k < last; ++k) {
      const double w = omega[k], w2 = w * w;
      const std::size_t cs[2] = {c0, c1};
      for (int j = 0; j < 2; ++j) {
        const ComponentPeaks& p = out[k].c[j];
        rows[k].comps[cs[j]] = {w2 * p.sd, w * p.sd, p.sd, p.sa, p.sv, p.avel};
      }
    }
  };

  // The horizontal pair, traced and rotated a slice at a time; the other
  // components two by two, a last one alone paired with itself.
  std::vector<std::size_t> rest;
  const bool rotate = (!request.percentiles.empty() || request.geometric_means) && comps >= 2;
  std::vector<GeometricMeans> means(rotate && request.geometric_means ? count : 0);
  if (rotate) {
    const auto [c0, c1] = request.horizontals;
    const PairInput in = pair_input(motion, h, c0, c1);
    const std::size_t stride = kSlice + kTracePad, chunks = chunk_count(in.n);
    std::unique_ptr<double[]> start(new double[chunks * kStartFields * stride]);
    std::unique_ptr<double[]> stats(new double[chunks * kStatFields * stride]);
    const OrbitTrace trace{stride, start.get(), stats.get()};
    for (std::size_t first = 0; first < count; first += kSlice) {
      const std::size_t last = std::min(count, first + kSlice);
      const double t0 = now(times);
      kernel.run(in, omega.data() + first, last - first, out.data() + first, &trace);
      keep(c0, c1, first, last);
      const double t1 = now(times);
      for (std::size_t k = first; k < last; ++k) {
        const OscillatorCoefficients c = oscillator_coefficients(h, omega[k], in.dt);
        const OscillatorOrbit orbit(in, c, trace, k - first);
        const AnglePeaks peaks = rotated_peaks(orbit, angles);
        rows[k].rotd = rotd(peaks, omega[k] * omega[k], request.percentiles);
        if (!means.empty()) {
          means[k] = rotated_geometric_means(peaks, omega[k] * omega[k]);
          rows[k].gmrotd50 = gmrotd(means[k], 50);
        }
      }
      const double t2 = now(times);
      if (times) {
        times->oscillators += t1 - t0;
        times->rotation += t2 - t1;
      }
    }
    for (std::size_t c = 0; c < comps; ++c)
      if (c != c0 && c != c1) rest.push_back(c);
    if (!means.empty()) {
      const int angle = gmroti50_angle(means);
      for (std::size_t k = 0; k < count; ++k) {
        rows[k].gmroti50 = means[k][static_cast<std::size_t>(angle)];
        rows[k].gmroti50_angle = angle;
      }
    }
  } else {
    for (std::size_t c = 0; c < comps; ++c) rest.push_back(c);
  }
  const double t0 = now(times);
  for (std::size_t i = 0; i < rest.size(); i += 2) {
    const std::size_t c1 = rest[i + 1 < rest.size() ? i + 1 : i];
    kernel.run(pair_input(motion, h, rest[i], c1), omega.data(), count, out.data(), nullptr);
    keep(rest[i], c1, 0, count);
  }
  if (times) times->oscillators += now(times) - t0;
  return rows;
}

std::vector<SpectrumRow> compute_spectra(const Motion& motion, const SpectraRequest& request,
                                         StageTimes* times) {
  // The angles only for a rotation asked for.
  const bool rotate = !request.percentiles.empty() && motion.acc.size() >= 2;
  const AngleTable angles = rotate ? angle_table() : AngleTable{};
  std::vector<SpectrumRow> rows;
  for (double h : request.dampings) {
    std::vector<SpectrumRow> part = damping_rows(motion, h, request, angles, times);
    rows.insert(rows.end(), std::make_move_iterator(part.begin()),
                std::make_move_iterator(part.end()));
  }
  return rows;
}

GroundRotD ground_rotd(const Motion& motion, const SpectraRequest& request) {
  const AngleTable angles = angle_table();
  // Named copies: clang before 16 lets no lambda capture a structured binding.
  const std::size_t c0 = request.horizontals[0];
  const std::size_t c1 = request.horizontals[1];
  auto one = [&](const std::vector<std::vector<double>>& x) {
    return rotd(rotated_peaks(SeriesOrbit(x[c0], x[c1]), angles), 1.0, request.percentiles);
  };
  return {one(motion.acc), one(motion.vel), one(motion.dis)};
}

}  // namespace rura::analysis
