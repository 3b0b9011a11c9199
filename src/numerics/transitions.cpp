#include "numerics/transitions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "numerics/potential_kinds.h"
#include "numerics/real.h"

namespace talvorin {

namespace {

double to_double(Real x) { return static_cast<double>(x.value()); }

int larger_l(int l_lower, int l_upper) { return std::max(l_lower, l_upper); }

}  // namespace

double asymptotic_charge(const PotentialInputs& p) {
  const PotentialKind* kind = potential_kind_of(p.pot);
  return kind != nullptr ? kind->charge_far_out(p) : to_double(p.Z);
}

double wavenumber_cm(double energy_hartree) {
  return energy_hartree * codata2018::kHartreeWavenumber_per_cm;
}

double vacuum_wavelength_nm(double energy_hartree) { return 1e7 / wavenumber_cm(energy_hartree); }

std::optional<double> air_wavelength_nm(double vacuum_wavelength_nm) {
  if (vacuum_wavelength_nm < kShortestAirWavelength_nm) return std::nullopt;
  // s: the vacuum wavenumber in µm⁻¹.
  const double s = 1e3 / vacuum_wavelength_nm;
  const double s2 = s * s;
  const double index = 1 + 8.34254e-5 + 2.406147e-2 / (130 - s2) + 1.5998e-4 / (38.9 - s2);
  return vacuum_wavelength_nm / index;
}

double absorption_oscillator_strength(double energy_hartree, int l_lower, int l_upper,
                                      double radial_integral) {
  return 2.0 / 3.0 * energy_hartree * larger_l(l_lower, l_upper) / (2 * l_lower + 1) *
         radial_integral * radial_integral;
}

double emission_rate_per_s(double energy_hartree, int l_lower, int l_upper,
                           double radial_integral) {
  const double alpha = codata2018::kFineStructure;
  const double rate_atomic = 4.0 / 3.0 * energy_hartree * energy_hartree * energy_hartree * alpha *
                             alpha * alpha * larger_l(l_lower, l_upper) / (2 * l_upper + 1) *
                             radial_integral * radial_integral;
  return rate_atomic / codata2018::kAtomicUnitOfTime_s;
}

std::vector<bool> core_levels(std::span<const SpectrumState> states, int electrons) {
  std::vector<std::size_t> order(states.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return states[a].energy < states[b].energy;
  });
  std::vector<bool> core(states.size(), false);
  int left = electrons - 1;
  for (const std::size_t k : order) {
    const int capacity = 2 * (2 * states[k].l + 1);
    if (capacity > left) break;
    core[k] = true;
    left -= capacity;
  }
  return core;
}

Spectrum spectrum_of(double charge, std::span<const SpectrumState> states,
                     const RadialFunctions& functions) {
  Spectrum spectrum;
  spectrum.asymptotic_charge = charge;
  for (const SpectrumState& state : states) {
    SpectrumLevel level;
    level.state = state;
    if (charge > 0 && state.energy < 0) {
      level.effective_n = charge / std::sqrt(-2 * state.energy);
      level.quantum_defect = state.n - *level.effective_n;
    }
    spectrum.levels.push_back(level);
  }
  std::vector<double> total_rate(states.size(), 0.0);
  for (std::size_t u = 0; u < states.size(); ++u) {
    for (std::size_t d = 0; d < states.size(); ++d) {
      const SpectrumState& upper = states[u];
      const SpectrumState& lower = states[d];
      if (std::abs(upper.l - lower.l) != 1 || upper.core || lower.core) continue;
      const double energy = upper.energy - lower.energy;
      const double scale = std::max(std::fabs(upper.energy), std::fabs(lower.energy));
      if (!(energy > kDegenerateFraction * scale)) continue;
      SpectrumLine line;
      line.upper = u;
      line.lower = d;
      line.energy = energy;
      line.wavenumber_cm = wavenumber_cm(energy);
      line.wavelength_vacuum_nm = vacuum_wavelength_nm(energy);
      line.wavelength_air_nm = air_wavelength_nm(line.wavelength_vacuum_nm);
      line.radial_integral = functions.radial_integral(u, d);
      line.f = absorption_oscillator_strength(energy, lower.l, upper.l, line.radial_integral);
      line.A_per_s = emission_rate_per_s(energy, lower.l, upper.l, line.radial_integral);
      total_rate[u] += line.A_per_s;
      spectrum.lines.push_back(line);
    }
  }
  for (SpectrumLine& line : spectrum.lines) line.branching = line.A_per_s / total_rate[line.upper];
  for (std::size_t k = 0; k < states.size(); ++k) {
    if (total_rate[k] > 0) spectrum.levels[k].lifetime_s = 1 / total_rate[k];
  }
  return spectrum;
}

}  // namespace talvorin
