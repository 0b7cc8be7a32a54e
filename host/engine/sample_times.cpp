// Sample-time resolution, task assignment and the execution order.
//
// Block-based rates come from mdlInitializeSampleTimes; an inherited rate takes the fastest rate
// of the block's driving outputs (constant when they all are constant; the base rate for a block
// without driving inputs). Per-port blocks get their input rates proposed (code 122) and then
// check them in mdlInitializeSampleTimes. Task t runs the t-th fastest discrete rate; every rate
// must be an integer multiple of the base (fastest) rate, with offset 0.
#include "simulation_impl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <sstream>

namespace engine {
namespace {

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
constexpr double kConstant = std::numeric_limits<double>::infinity();

std::string number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

void Simulation::Impl::resolveSampleTimes() {
  // Resolved rates per block-based sample time (NaN while unknown, 0 continuous).
  std::vector<std::vector<double>> rates(blocks.size());

  for (size_t i = 0; i < blocks.size(); ++i) {
    BlockInstance &b = blocks[i];
    TesStruct *S = b.record.get();
    b.portBased = tqGetNumSampleTimes(S) == -1;
    if (b.portBased) continue;
    if (hasMethod(b, 101)) send(b, 101);
    const int n = tqGetNumSampleTimes(S);
    if (n < 1) fail(&b, "badSampleTimes", {std::to_string(n)});
    for (int k = 0; k < n; ++k) {
      const double period = tqGetSampleTime(S, k);
      const double offset = tqGetOffsetTime(S, k);
      if (period == -1.0) {
        rates[i].push_back(kUnknown);  // inherited; offset 0 or the offset-1 convention
      } else if (period == kConstant || period == 0.0) {
        rates[i].push_back(period);
      } else if (period > 0 && std::isfinite(period)) {
        if (offset != 0.0) fail(&b, "offsetNotSupported", {number(period), number(offset)});
        rates[i].push_back(period);
      } else {
        fail(&b, "badSampleTimes", {number(period)});
      }
    }
  }

  // Rate of an output port: per-port blocks' own, block-based blocks' by sample-time index.
  auto outputRate = [&](const PortLink &l) {
    const BlockInstance &src = blocks[l.block];
    const TesPort &p = src.record->outputs[l.port];
    if (src.portBased) return p.sampleTime == -1.0 ? kUnknown : p.sampleTime;
    const auto &r = rates[l.block];
    const int idx = p.sampleTimeIndex >= 0 && p.sampleTimeIndex < static_cast<int>(r.size()) ? p.sampleTimeIndex : 0;
    return r.empty() ? kUnknown : r[idx];
  };
  // Rate of an input port as its block has it: per-port blocks' own, block-based blocks' resolved.
  auto inputRate = [&](const PortLink &l) {
    const BlockInstance &dst = blocks[l.block];
    const TesPort &p = dst.record->inputs[l.port];
    if (dst.portBased) return p.sampleTime == -1.0 ? kUnknown : p.sampleTime;
    const auto &r = rates[l.block];
    const int idx = p.sampleTimeIndex >= 0 && p.sampleTimeIndex < static_cast<int>(r.size()) ? p.sampleTimeIndex : 0;
    return r.empty() ? kUnknown : r[idx];
  };
  auto proposeOutputRate = [&](BlockInstance &b, int q, double rate) {
    TesStruct *S = b.record.get();
    if (S->outputs[q].sampleTime != -1.0 || !hasMethod(b, 123)) return false;
    send(b, 123, {q, 0, nullptr, rate, 0.0});
    return S->outputs[q].sampleTime != -1.0;
  };
  auto proposeInputRate = [&](BlockInstance &b, int p, double rate) {
    TesStruct *S = b.record.get();
    if (S->inputs[p].sampleTime != -1.0) return false;
    if (hasMethod(b, 122))
      send(b, 122, {p, 0, nullptr, rate, 0.0});
    else
      tqSetInputPortSampleTime(S, p, rate);
    return S->inputs[p].sampleTime != -1.0;
  };

  // Resolves what the driving rates decide; with useBase, also what nothing drives.
  auto sweep = [&](bool useBase, double base) {
    bool progress = false;
    for (size_t i = 0; i < blocks.size(); ++i) {
      BlockInstance &b = blocks[i];
      if (b.portBased) {
        for (int p = 0; p < static_cast<int>(b.inputs.size()); ++p) {
          if (b.inputs[p].block < 0) {
            if (useBase) progress |= proposeInputRate(b, p, base);
            continue;
          }
          const double r = outputRate(b.inputs[p]);
          if (!std::isnan(r)) progress |= proposeInputRate(b, p, r);
          else if (useBase) progress |= proposeInputRate(b, p, base);
        }
        // Backward: an output whose destination already runs at a known rate.
        for (int q = 0; q < static_cast<int>(b.outputs.size()); ++q)
          for (const PortLink &d : b.outputs[q]) {
            const double r = inputRate(d);
            if (!std::isnan(r) && r != -1.0) progress |= proposeOutputRate(b, q, r);
          }
        continue;
      }
      if (std::none_of(rates[i].begin(), rates[i].end(), [](double r) { return std::isnan(r); })) continue;
      double fastest = kConstant;
      bool anyInput = false, allKnown = true, continuous = false;
      for (const PortLink &l : b.inputs) {
        if (l.block < 0) continue;
        anyInput = true;
        const double r = outputRate(l);
        if (std::isnan(r)) allKnown = false;
        else if (r == 0.0) continuous = true;
        else fastest = std::min(fastest, r);
      }
      double resolved = kUnknown;
      if (anyInput && allKnown) resolved = fastest < kConstant ? fastest : (continuous ? 0.0 : kConstant);
      else if (useBase) resolved = base;
      if (std::isnan(resolved)) continue;
      for (double &r : rates[i])
        if (std::isnan(r)) r = resolved;
      progress = true;
    }
    return progress;
  };

  while (sweep(false, 0)) {
  }
  // The base rate: the fastest discrete rate known so far (1 when there is none).
  double base = kConstant;
  for (size_t i = 0; i < blocks.size(); ++i) {
    for (double r : rates[i])
      if (r > 0 && std::isfinite(r)) base = std::min(base, r);
    if (blocks[i].portBased)
      for (const auto *ports : {&blocks[i].record->inputs, &blocks[i].record->outputs})
        for (const TesPort &p : *ports)
          if (p.sampleTime > 0 && std::isfinite(p.sampleTime)) base = std::min(base, p.sampleTime);
  }
  if (!std::isfinite(base)) base = 1.0;
  while (sweep(false, base) || sweep(true, base)) {
  }

  // Per-port blocks check their resolved ports.
  for (BlockInstance &b : blocks)
    if (b.portBased && hasMethod(b, 101)) send(b, 101);

  // Collect every discrete rate and check it against the base rate.
  std::vector<double> periods;
  auto collect = [&](BlockInstance &b, double r) {
    if (std::isnan(r) || r == -1.0) fail(&b, "sampleTimeUnresolved", {});
    // A port rate the block computed (a period scaled by a parameter) can be any double: only
    // the constant rate, continuous and positive periods run.
    if (r < 0.0 || (!std::isfinite(r) && r != kConstant)) fail(&b, "badSampleTimes", {number(r)});
    if (r == 0.0) r = base;  // continuous runs at the base rate
    if (!std::isfinite(r)) return;
    const double ratio = std::round(r / base);
    if (ratio < 1 || std::fabs(ratio * base - r) > 1e-9 * r) fail(&b, "rateNotMultiple", {number(r), number(base)});
    if (std::none_of(periods.begin(), periods.end(), [&](double p) { return std::fabs(p - r) <= 1e-9 * r; }))
      periods.push_back(r);
  };
  for (size_t i = 0; i < blocks.size(); ++i) {
    BlockInstance &b = blocks[i];
    if (b.portBased) {
      for (const auto *ports : {&b.record->inputs, &b.record->outputs})
        for (const TesPort &p : *ports) collect(b, p.sampleTime);
    } else {
      for (double r : rates[i]) collect(b, r);
    }
  }
  std::sort(periods.begin(), periods.end());
  if (periods.empty()) periods.push_back(base);
  basePeriod = periods.front();
  taskPeriods = periods;
  taskRatios.clear();
  for (double p : periods) taskRatios.push_back(std::llround(p / basePeriod));
  auto taskOf = [&](double r) {
    if (r == 0.0) r = basePeriod;
    if (!std::isfinite(r)) return -1;
    for (size_t t = 0; t < periods.size(); ++t)
      if (std::fabs(periods[t] - r) <= 1e-9 * r) return static_cast<int>(t);
    return -1;
  };

  // Compiled sample times and tasks of every block.
  for (size_t i = 0; i < blocks.size(); ++i) {
    BlockInstance &b = blocks[i];
    TesStruct *S = b.record.get();
    std::vector<double> compiled, offsets;
    std::vector<int> tasks;
    if (b.portBased) {
      for (auto *ports : {&S->inputs, &S->outputs})
        for (TesPort &p : *ports) {
          auto it = std::find(compiled.begin(), compiled.end(), p.sampleTime);
          p.sampleTimeIndex = static_cast<int>(it - compiled.begin());
          if (it == compiled.end()) compiled.push_back(p.sampleTime);
        }
    } else {
      compiled = rates[i];
      for (auto *ports : {&S->inputs, &S->outputs})
        for (TesPort &p : *ports) {
          const int idx = p.sampleTimeIndex >= 0 && p.sampleTimeIndex < static_cast<int>(compiled.size()) ? p.sampleTimeIndex : 0;
          p.sampleTime = compiled[idx];
          p.offsetTime = 0.0;
        }
    }
    for (double r : compiled) {
      offsets.push_back(0.0);
      tasks.push_back(taskOf(r));
    }
    tes::setCompiledSampleTimes(S, compiled, offsets, tasks);
    b.tasks.clear();
    for (int t : tasks)
      if (t >= 0 && std::find(b.tasks.begin(), b.tasks.end(), t) == b.tasks.end()) b.tasks.push_back(t);
    std::sort(b.tasks.begin(), b.tasks.end());
    b.constantOnly = b.tasks.empty();
  }
  tes::configureTasks(*modelRecord->model, static_cast<int>(periods.size()), model.multitasking);
  if (model.steps >= 0) {
    totalSteps = model.steps;
  } else {
    // The step counter is a signed 64-bit integer: a stop time that needs more steps is refused
    // as a step count beyond it is, rather than cast to a count of no steps at all.
    const double last = std::floor(model.stopTime / basePeriod + 1e-9);
    if (!(last < 9.2233720368547758e18))
      throw engineError("", "dsphost:model:badStop",
                        {"\"stop_time\" " + number(model.stopTime) + " at a base period of " + number(basePeriod) +
                         " needs more steps than a run can count (2^63)"});
    totalSteps = static_cast<int64_t>(last) + 1;
  }
}

void Simulation::Impl::sortBlocks() {
  // Kahn's algorithm over direct-feedthrough inputs; among ready blocks the first in the model.
  const size_t n = blocks.size();
  std::vector<int> pending(n, 0);
  std::vector<std::vector<int>> next(n);
  for (size_t i = 0; i < n; ++i)
    for (size_t p = 0; p < blocks[i].inputs.size(); ++p) {
      const PortLink &l = blocks[i].inputs[p];
      if (l.block < 0 || !tqGetInputPortDirectFeedThrough(blocks[i].record.get(), static_cast<int>(p))) continue;
      ++pending[i];
      next[l.block].push_back(static_cast<int>(i));
    }
  // The block that enables another runs first.
  for (size_t i = 0; i < n; ++i)
    if (blocks[i].enable.block >= 0) {
      ++pending[i];
      next[blocks[i].enable.block].push_back(static_cast<int>(i));
    }
  std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
  for (size_t i = 0; i < n; ++i)
    if (pending[i] == 0) ready.push(static_cast<int>(i));
  order.clear();
  while (!ready.empty()) {
    const int i = ready.top();
    ready.pop();
    order.push_back(i);
    for (int j : next[i])
      if (--pending[j] == 0) ready.push(j);
  }
  if (order.size() == n) return;
  std::string loop;
  for (size_t i = 0; i < n; ++i)
    if (pending[i] > 0) loop += (loop.empty() ? "" : ", ") + blocks[i].name;
  for (size_t i = 0; i < n; ++i)
    if (pending[i] > 0) fail(&blocks[i], "algebraicLoop", {loop});
}

}  // namespace engine
