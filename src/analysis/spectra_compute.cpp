#include "analysis/spectra_compute.h"

#include <numbers>

namespace rura::analysis {

double circular_frequency(double period) { return 2.0 * std::numbers::pi / period; }

Motion prepare_motion(double dt, std::vector<std::vector<double>> acc) {
  Motion m;
  m.dt = dt;
  m.acc = std::move(acc);
  for (const auto& a : m.acc) {
    m.vel.push_back(integrate_trapezoid(a, dt));
    m.dis.push_back(integrate_trapezoid(m.vel.back(), dt));
  }
  return m;
}

DampingResponse respond(const Motion& motion, double h, std::span<const double> periods,
                        const SpectraRequest& request) {
  const ResponseKernel& kernel = request.kernel ? *request.kernel : widest_response_kernel();
  DampingResponse r;
  r.h = h;
  for (double t : periods) r.omega.push_back(circular_frequency(t));
  const std::size_t count = periods.size(), comps = motion.acc.size(), n = motion.samples();
  r.peaks.assign(comps, std::vector<ComponentPeaks>(count));
  std::vector<PairPeaks> out(count);

  auto run_pair = [&](std::size_t c0, std::size_t c1, const OrbitTrace* trace) {
    PairInput in;
    in.h = h;
    in.dt = motion.dt;
    in.n = n;
    in.acc[0] = motion.acc[c0].data();
    in.acc[1] = motion.acc[c1].data();
    in.vel[0] = motion.vel[c0].data();
    in.vel[1] = motion.vel[c1].data();
    kernel.run(in, r.omega.data(), count, out.data(), trace);
    for (std::size_t k = 0; k < count; ++k) {
      r.peaks[c0][k] = out[k].c[0];
      r.peaks[c1][k] = out[k].c[1];
    }
    return in;
  };

  // The horizontal pair first, traced for the rotation; the others two by
  // two, a last one alone paired with itself.
  std::vector<std::size_t> rest;
  if (!request.percentiles.empty() && comps >= 2) {
    const std::size_t stride = count + kTracePad;
    r.trace_start.assign(chunk_count(n) * kStartFields * stride, 0.0);
    r.trace_stats.assign(chunk_count(n) * kStatFields * stride, 0.0);
    r.trace = {stride, r.trace_start.data(), r.trace_stats.data()};
    r.pair = run_pair(request.horizontals[0], request.horizontals[1], &r.trace);
    r.traced = true;
    for (std::size_t c = 0; c < comps; ++c)
      if (c != request.horizontals[0] && c != request.horizontals[1]) rest.push_back(c);
  } else {
    for (std::size_t c = 0; c < comps; ++c) rest.push_back(c);
  }
  for (std::size_t i = 0; i < rest.size(); i += 2)
    run_pair(rest[i], rest[i + 1 < rest.size() ? i + 1 : i], nullptr);
  return r;
}

std::vector<SpectrumRow> spectrum_rows(const DampingResponse& response,
                                       std::span<const double> periods,
                                       const SpectraRequest& request, const AngleTable& angles) {
  std::vector<SpectrumRow> rows(periods.size());
  for (std::size_t k = 0; k < periods.size(); ++k) {
    SpectrumRow& row = rows[k];
    row.damping = response.h;
    row.period = periods[k];
    const double w = response.omega[k], w2 = w * w;
    for (const auto& comp : response.peaks) {
      const ComponentPeaks& p = comp[k];
      row.comps.push_back({w2 * p.sd, w * p.sd, p.sd, p.sa, p.sv, p.avel});
    }
    if (response.traced) {
      const OscillatorCoefficients c =
          oscillator_coefficients(response.h, w, response.pair.dt);
      const OscillatorOrbit orbit(response.pair, c, response.trace, k);
      row.rotd = rotd(rotated_peaks(orbit, angles), w2, request.percentiles);
    }
  }
  return rows;
}

std::vector<SpectrumRow> compute_spectra(const Motion& motion, const SpectraRequest& request) {
  const AngleTable angles = angle_table();
  std::vector<SpectrumRow> rows;
  for (double h : request.dampings) {
    const DampingResponse r = respond(motion, h, request.periods, request);
    std::vector<SpectrumRow> part = spectrum_rows(r, request.periods, request, angles);
    rows.insert(rows.end(), std::make_move_iterator(part.begin()),
                std::make_move_iterator(part.end()));
  }
  return rows;
}

GroundRotD ground_rotd(const Motion& motion, const SpectraRequest& request) {
  const AngleTable angles = angle_table();
  const auto [c0, c1] = request.horizontals;
  auto one = [&](const std::vector<std::vector<double>>& x) {
    return rotd(rotated_peaks(SeriesOrbit(x[c0], x[c1]), angles), 1.0, request.percentiles);
  };
  return {one(motion.acc), one(motion.vel), one(motion.dis)};
}

}  // namespace rura::analysis
