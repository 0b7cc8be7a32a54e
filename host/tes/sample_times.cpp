// Block sample times, their tasks, and the per-step sample-hit tables.
#include <tes.h>

#include <algorithm>

namespace {

bool validSampleTime(const TesStruct *S, int index) {
  return index >= 0 && index < static_cast<int>(S->sampleTimes.periods.size());
}

int taskOf(const TesStruct *S, int index) {
  if (index < 0 || index >= static_cast<int>(S->sampleTimes.taskIds.size())) return -1;
  return S->sampleTimes.taskIds[static_cast<size_t>(index)];
}

// Whether task t hits at the current step; every task hits while the tables are not set up.
bool taskHits(const TesModel &m, int task) {
  if (m.hitMode != 1) return true;
  if (task < 0 || task >= static_cast<int>(m.taskHits.size())) return false;
  return m.taskHits[static_cast<size_t>(task)] != 0;
}

}  // namespace

bool tqSetNumSampleTimes(TesStruct *S, int n) {
  if (n < -1) return false;
  S->sampleTimes.count = n;
  S->sizes[tes::kSizeNumSampleTimes] = n;
  size_t count = n < 0 ? 0 : static_cast<size_t>(n);
  S->sampleTimes.periods.assign(count, -1.0);
  S->sampleTimes.offsets.assign(count, 0.0);
  S->sampleTimes.taskIds.assign(count, 0);
  return true;
}

bool tqSetSampleTime(TesStruct *S, int index, double period) {
  if (!validSampleTime(S, index)) return false;
  S->sampleTimes.periods[static_cast<size_t>(index)] = period;
  return true;
}

bool tqSetOffsetTime(TesStruct *S, int index, double offset) {
  if (!validSampleTime(S, index)) return false;
  S->sampleTimes.offsets[static_cast<size_t>(index)] = offset;
  return true;
}

double tqGetSampleTime(const TesStruct *S, int index) {
  return validSampleTime(S, index) ? S->sampleTimes.periods[static_cast<size_t>(index)] : -1.0;
}

double tqGetOffsetTime(const TesStruct *S, int index) {
  return validSampleTime(S, index) ? S->sampleTimes.offsets[static_cast<size_t>(index)] : 0.0;
}

int tqGetNumSampleTimes(const TesStruct *S) { return S->sampleTimes.count; }
int tqGetSampleTimeTaskID(const TesStruct *S, int index) { return taskOf(S, index); }
const int *tqGetSampleTimeTaskIDs(const TesStruct *S) {
  return S->sampleTimes.taskIds.empty() ? nullptr : S->sampleTimes.taskIds.data();
}
int tqGetNumTasks(const TesStruct *S) { return S->model->numTasks; }
int tqGetHitMode(const TesStruct *S) { return S->model->hitMode; }
int tqGetCurrentTaskID(const TesStruct *S) { return S->model->currentTid; }
const char *tqGetPerTaskSampleHits(const TesStruct *S) {
  return S->model->taskHits.empty() ? nullptr : S->model->taskHits.data();
}
const char *tqGetRateTransitionHits(const TesStruct *S) {
  return S->model->rateTransition.empty() ? nullptr : S->model->rateTransition.data();
}
bool tqIsMultiTasking(const TesStruct *S) { return S->model->multiTasking; }

bool tqIsSampleHit(const TesStruct *S, int sampleTimeIndex, int tid) {
  int task = taskOf(S, sampleTimeIndex);
  if (task < 0) return false;
  if (S->model->multiTasking) return task == tid;
  return taskHits(*S->model, task);
}

bool tqIsSpecialSampleHit(const TesStruct *S, int stA, int stB, int tid) {
  int taskA = taskOf(S, stA);
  int taskB = taskOf(S, stB);
  if (taskA < 0 || taskB < 0) return false;
  if (S->model->multiTasking && taskA != tid) return false;
  return taskHits(*S->model, taskA) && taskHits(*S->model, taskB);
}

double tqGetTaskTime(const TesStruct *S, int sampleTimeIndex) {
  int task = std::max(0, taskOf(S, sampleTimeIndex));
  const auto &times = S->model->taskTimes;
  if (task >= static_cast<int>(times.size())) task = 0;
  return times.empty() ? S->model->startTime : times[static_cast<size_t>(task)];
}

double tqGetStartTime(const TesStruct *S) { return S->model->startTime; }

namespace tes {

void setCompiledSampleTimes(TesStruct *S, const std::vector<double> &periods,
                            const std::vector<double> &offsets, const std::vector<int> &taskIds) {
  S->sampleTimes.count = static_cast<int>(periods.size());
  S->sampleTimes.periods = periods;
  S->sampleTimes.offsets = offsets;
  S->sampleTimes.offsets.resize(periods.size(), 0.0);
  S->sampleTimes.taskIds = taskIds;
  S->sampleTimes.taskIds.resize(periods.size(), 0);
}

void configureTasks(TesModel &model, int numTasks, bool multiTasking) {
  size_t n = static_cast<size_t>(std::max(1, numTasks));
  model.numTasks = static_cast<int>(n);
  model.multiTasking = multiTasking;
  model.taskHits.assign(n, 0);
  model.rateTransition.assign(n * n, 0);
  model.taskTimes.assign(n, model.startTime);
  model.hitMode = 1;
}

void setStepHits(TesModel &model, long long step, const std::vector<long long> &ratios,
                 double startTime, double basePeriod) {
  size_t n = model.taskHits.size();
  for (size_t t = 0; t < n; ++t) {
    long long ratio = t < ratios.size() && ratios[t] > 0 ? ratios[t] : 1;
    model.taskHits[t] = step % ratio == 0 ? 1 : 0;
    model.taskTimes[t] = startTime + static_cast<double>(step - step % ratio) * basePeriod;
  }
  // Entry [faster * n + slower]: the slower task hits at this step.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) model.rateTransition[i * n + j] = i < j ? model.taskHits[j] : 0;
}

}  // namespace tes
