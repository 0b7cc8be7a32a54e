#include "cg/program.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cg/errors.h"
#include "cg/heap_storage.h"
#include "cg/printer.h"

namespace CG {

namespace fs = std::filesystem;

namespace {

// Statements that set every task's time at base step k (nothing without a base period).
std::string taskTimeUpdates(const ProgramSpec &programSpec, size_t nt, const std::string &ind) {
  if (programSpec.basePeriod == 0.0) return std::string();
  char base[64];
  std::snprintf(base, sizeof base, "%a", programSpec.basePeriod);
  std::string s;
  for (size_t t = 0; t < nt; ++t) {
    const long long p = programSpec.taskPeriods.empty() ? 1 : programSpec.taskPeriods[t];
    s += ind + "cg_rt_task_time[" + std::to_string(t) + "] = (double)(k - k % " + std::to_string(p) + "LL) * " + base + ";\n";
  }
  return s;
}

// The step loop in the engine's order (see ProgramSpec::engineSchedule), after the initialize
// functions: constant-rate sources, blocks and sinks once, then the base steps.
std::string engineScheduleLoop(const ProgramSpec &programSpec, size_t nt) {
  std::map<const BlockCodeContext *, int> enableIndex;
  for (const BlockCodeContext *b : programSpec.blocks)
    if (programSpec.enables.count(b)) enableIndex.emplace(b, static_cast<int>(enableIndex.size()));
  auto taskOf = [&](const BlockCodeContext *b) {
    auto it = programSpec.blockTasks.find(b);
    return it == programSpec.blockTasks.end() ? 0 : it->second;
  };
  auto guarded = [](int task, const std::string &ind, const std::string &body) {
    if (body.empty()) return std::string();
    if (task == 0) return body;  // the base rate hits at every step
    return ind + "if (cg_prog_hits(" + std::to_string(task) + ")) {\n" + body + ind + "}\n";
  };
  auto readSource = [&](size_t i, const std::string &ind, const char *when) {
    const std::string n = storageExpression(*programSpec.sources[i].storage);
    return ind + "if (fread(&" + n + ", 1, sizeof " + n + ", cg_prog_src[" + std::to_string(i) + "]) != sizeof " + n + ") {\n" +
           ind + "  fprintf(stderr, \"source " + programSpec.sources[i].name + " ended " + when + ");\n" + ind + "  return 4;\n" +
           ind + "}\n";
  };
  auto writeSink = [&](size_t i, const std::string &ind) {
    const std::string n = storageExpression(*programSpec.sinks[i].storage);
    return ind + "if (fwrite(&" + n + ", 1, sizeof " + n + ", cg_prog_snk[" + std::to_string(i) + "]) != sizeof " + n +
           ") return 5;\n";
  };
  // Sources read or sinks written when `task` hits (all tasks' signals with `task` = -2, each
  // under its own guard).
  auto signals = [&](bool sources, int task, const std::string &ind) {
    const std::vector<ProgramSignal> &list = sources ? programSpec.sources : programSpec.sinks;
    std::string s;
    for (size_t i = 0; i < list.size(); ++i) {
      const int t = list[i].task;
      if (task == -2 && t >= 0) {
        const std::string inner = t == 0 ? ind : ind + "  ";
        s += guarded(t, ind, sources ? readSource(i, inner, "at step %lld\\n\", k") : writeSink(i, inner));
      } else if (t == task) {
        s += sources ? readSource(i, ind, task < 0 ? "before the first step\\n\"" : "at step %lld\\n\", k")
                     : writeSink(i, ind);
      }
    }
    return s;
  };
  // A block that cannot be disabled stops the run when its enable turns off, as the simulation
  // stops with the error of the block's disable method.
  auto disableStop = [&](const BlockCodeContext *b, const std::string &ind) {
    if (b->disableError.empty()) return std::string();
    const std::string n = std::to_string(enableIndex.at(b));
    return ind + "if (!cg_prog_ran[" + n + "] && cg_prog_was_on[" + n + "]) cg_rt_fail(" + cStringLiteral(b->disableError) +
           ");\n";
  };
  // The plain function of `role` of a block: for a block in an enabled subsystem its output
  // slot checks the enabling signal (and re-initializes a block that turns on), its update runs
  // only after an output slot that found it on.
  auto plainCall = [&](const BlockCodeContext *b, const char *role, const std::string &ind) {
    const Function *f = b->function(role);
    auto e = enableIndex.find(b);
    if (e == enableIndex.end() || taskOf(b) < 0) return f ? ind + f->name + "();\n" : std::string();
    const std::string n = std::to_string(e->second);
    if (std::string(role) == "update") return f ? ind + "if (cg_prog_ran[" + n + "]) " + f->name + "();\n" : std::string();
    if (std::string(role) != "output") return f ? ind + f->name + "();\n" : std::string();
    std::string s = ind + "cg_prog_ran[" + n + "] = cg_prog_enabled_" + n + "();\n" + disableStop(b, ind);
    if (const Function *init = b->function("initialize"))
      s += ind + "if (cg_prog_ran[" + n + "] && !cg_prog_was_on[" + n + "]) " + init->name + "();\n";
    s += ind + "cg_prog_was_on[" + n + "] = cg_prog_ran[" + n + "];\n";
    if (f) s += ind + "if (cg_prog_ran[" + n + "]) " + f->name + "();\n";
    return s;
  };
  auto hasPlain = [&](const BlockCodeContext *b, const char *role) {
    return b->function(role) || (std::string(role) == "output" && enableIndex.count(b) && taskOf(b) >= 0);
  };
  // A block in an enabled subsystem that runs in several tasks, or has task sections: its
  // enabling signal is checked apart from its functions, which then run in their tasks while it
  // is on.
  auto sectionOf = [](const BlockCodeContext *b, const char *role, int task) {
    return b->function(std::string(role) + "_tid" + std::to_string(task));
  };
  auto tasksOf = [&](const BlockCodeContext *b) {
    const std::vector<int> &listed = programSpec.enables.at(b).tasks;
    return listed.empty() ? std::vector<int>{taskOf(b)} : listed;
  };
  auto enabledAtSeveralRates = [&](const BlockCodeContext *b) {
    if (!enableIndex.count(b) || taskOf(b) < 0) return false;
    if (tasksOf(b) != std::vector<int>{taskOf(b)}) return true;
    for (const auto &[role, f] : b->functions())
      if (role.find("_tid") != std::string::npos) return true;
    return false;
  };
  // Reads the enabling signal of such a block, re-initializing a block that turns on.
  auto enableCheck = [&](const BlockCodeContext *b, const std::string &ind) {
    const std::string n = std::to_string(enableIndex.at(b));
    std::string s = ind + "cg_prog_ran[" + n + "] = cg_prog_enabled_" + n + "();\n" + disableStop(b, ind);
    if (const Function *init = b->function("initialize"))
      s += ind + "if (cg_prog_ran[" + n + "] && !cg_prog_was_on[" + n + "]) " + init->name + "();\n";
    return s + ind + "cg_prog_was_on[" + n + "] = cg_prog_ran[" + n + "];\n";
  };
  auto whileOn = [&](const BlockCodeContext *b, const Function *f, const std::string &ind) {
    return f ? ind + "if (cg_prog_ran[" + std::to_string(enableIndex.at(b)) + "]) " + f->name + "();\n" : std::string();
  };
  // Single-tasking: the check when any of the block's tasks hits, then each function under its
  // task's guard.
  auto enabledInOrder = [&](const BlockCodeContext *b, const char *role, const std::string &ind) {
    std::string s;
    if (std::string(role) == "output") {
      const std::vector<int> tasks = tasksOf(b);
      std::string any;
      for (int t : tasks) any += (any.empty() ? "" : " || ") + ("cg_prog_hits(" + std::to_string(t) + ")");
      const bool everyStep = std::find(tasks.begin(), tasks.end(), 0) != tasks.end();  // the base rate
      s += everyStep ? enableCheck(b, ind) : ind + "if (" + any + ") {\n" + enableCheck(b, ind + "  ") + ind + "}\n";
    }
    const int own = taskOf(b);
    s += guarded(own, ind, whileOn(b, b->function(role), own ? ind + "  " : ind));
    for (size_t t = 0; t < nt; ++t)
      s += guarded(static_cast<int>(t), ind, whileOn(b, sectionOf(b, role, static_cast<int>(t)), t ? ind + "  " : ind));
    return s;
  };
  // Multitasking: in each of the block's tasks, the check, then its functions of the task.
  auto enabledInTask = [&](const BlockCodeContext *b, const char *role, int task, const std::string &ind) {
    const std::vector<int> tasks = tasksOf(b);
    if (std::find(tasks.begin(), tasks.end(), task) == tasks.end()) return std::string();
    std::string s = std::string(role) == "output" ? enableCheck(b, ind) : std::string();
    if (task == taskOf(b)) s += whileOn(b, b->function(role), ind);
    return s + whileOn(b, sectionOf(b, role, task), ind);
  };
  // Tuned values taken at the top of base step k.
  auto tuningReads = [&](const std::string &ind) {
    std::string s;
    for (const ProgramTuning &t : programSpec.tuning) {
      s += ind + "if (k == " + std::to_string(t.step) + "LL) {\n";
      for (const Var *v : t.storage)
        s += ind + "  if (fread(&" + storageExpression(*v) + ", 1, sizeof " + storageExpression(*v) + ", cg_prog_tun) != sizeof " +
             storageExpression(*v) + ") {\n" + ind +
             "    fprintf(stderr, \"tuning ended at step %lld\\n\", k);\n" + ind + "    return 4;\n" + ind + "  }\n";
      s += ind + "}\n";
    }
    return s;
  };
  // The functions of `role` that run in `task`: plain functions of the task's blocks and the
  // blocks' sections of the task, in block order.
  auto inTask = [&](const char *role, int task, const std::string &ind) {
    std::string s;
    for (const BlockCodeContext *b : programSpec.blocks) {
      if (enabledAtSeveralRates(b)) {
        s += enabledInTask(b, role, task, ind);
        continue;
      }
      if (taskOf(b) == task) s += plainCall(b, role, ind);
      if (task >= 0 && taskOf(b) >= 0)
        if (const Function *f = b->function(std::string(role) + "_tid" + std::to_string(task))) s += ind + f->name + "();\n";
    }
    return s;
  };
  // Single-tasking: every function of `role` in block order, each under its task's guard.
  auto inOrder = [&](const char *role, const std::string &ind) {
    std::string s;
    for (const BlockCodeContext *b : programSpec.blocks) {
      if (taskOf(b) < 0) continue;
      if (enabledAtSeveralRates(b)) {
        s += enabledInOrder(b, role, ind);
        continue;
      }
      if (hasPlain(b, role)) s += guarded(taskOf(b), ind, plainCall(b, role, taskOf(b) ? ind + "  " : ind));
      for (size_t t = 0; t < nt; ++t)
        if (const Function *f = b->function(std::string(role) + "_tid" + std::to_string(t)))
          s += guarded(static_cast<int>(t), ind, (t ? ind + "  " : ind) + f->name + "();\n");
    }
    return s;
  };

  // The tuned blocks' process_parameters functions, once the step's task times are set.
  auto tuningCalls = [&](const std::string &ind) {
    std::string s;
    for (const ProgramTuning &t : programSpec.tuning) {
      std::string calls;
      for (const BlockCodeContext *b : t.blocks)
        if (const Function *f = b->function("process_parameters")) calls += ind + "  " + f->name + "();\n";
      if (!calls.empty()) s += ind + "if (k == " + std::to_string(t.step) + "LL) {\n" + calls + ind + "}\n";
    }
    return s;
  };
  std::string m = "  cg_prog_step = 0;\n";
  m += signals(true, -1, "  ") + inTask("output", -1, "  ") + signals(false, -1, "  ");
  m += "  for (k = 0; k < steps; ++k) {\n    cg_prog_step = k;\n" + tuningReads("    ") + taskTimeUpdates(programSpec, nt, "    ") +
       tuningCalls("    ");
  if (programSpec.multitasking) {
    for (size_t t = 0; t < nt; ++t) {
      const int task = static_cast<int>(t);
      const std::string ind = task == 0 ? "    " : "      ";
      m += guarded(task, "    ",
                   signals(true, task, ind) + inTask("output", task, ind) + signals(false, task, ind) +
                       inTask("update", task, ind));
    }
  } else {
    m += signals(true, -2, "    ") + inOrder("output", "    ") + signals(false, -2, "    ") + inOrder("update", "    ");
  }
  m += "  }\n";
  return m;
}

}  // namespace

std::string assembleProgram(ModelCodeUnit &unit, const ProgramSpec &programSpec) {
  for (const ProgramSignal &s : programSpec.sources)
    if (!s.storage || !isValidCIdentifier(s.name)) fail("source signal '" + s.name + "' without storage or with an invalid name");
  for (const ProgramSignal &s : programSpec.sinks)
    if (!s.storage || !isValidCIdentifier(s.name)) fail("sink signal '" + s.name + "' without storage or with an invalid name");
  const size_t nt = programSpec.taskPeriods.empty() ? 1 : programSpec.taskPeriods.size();
  if (!programSpec.taskPeriods.empty() && programSpec.taskPeriods[0] != 1) fail("task 0 must have period 1");
  for (int64_t p : programSpec.taskPeriods)
    if (p < 1) fail("task period below 1");
  for (const BlockCodeContext *b : programSpec.blocks)
    for (const auto &[role, f] : b->functions()) {
      const size_t at = role.find("_tid");
      if (at == std::string::npos) continue;
      const long t = std::strtol(role.c_str() + at + 4, nullptr, 10);
      if (t < 0 || static_cast<size_t>(t) >= nt)
        fail("block '" + b->instanceName() + "' has a section of task " + std::to_string(t) + ", the program has " +
             std::to_string(nt) + " task(s)");
    }
  // With the engine's schedule, -1 marks a constant rate.
  const int lowestTask = programSpec.engineSchedule ? -1 : 0;
  for (const auto &[b, t] : programSpec.blockTasks)
    if (t < lowestTask || (t >= 0 && static_cast<size_t>(t) >= nt))
      fail("block '" + b->instanceName() + "' in task " + std::to_string(t));
  if (programSpec.engineSchedule)
    for (const auto *signals : {&programSpec.sources, &programSpec.sinks})
      for (const ProgramSignal &s : *signals)
        if (s.task < -1 || (s.task >= 0 && static_cast<size_t>(s.task) >= nt))
          fail("signal '" + s.name + "' in task " + std::to_string(s.task));

  if (!programSpec.engineSchedule && (!programSpec.enables.empty() || !programSpec.tuning.empty()))
    fail("enabled blocks and tuning need the engine's schedule");
  for (const auto &[b, e] : programSpec.enables) {
    if (!e.storage) fail("block '" + b->instanceName() + "' enabled by no storage");
    for (int t : e.tasks)
      if (t < 0 || static_cast<size_t>(t) >= nt) fail("block '" + b->instanceName() + "' enabled in task " + std::to_string(t));
  }
  for (size_t i = 0; i < programSpec.tuning.size(); ++i) {
    if (i && programSpec.tuning[i].step <= programSpec.tuning[i - 1].step) fail("tuning steps out of order");
    for (const Var *v : programSpec.tuning[i].storage)
      if (!v) fail("tuning of no storage");
  }
  const bool tuned = !programSpec.tuning.empty();

  const std::vector<Var *> heap = placeLargeStorageOnHeap(unit.ctx(), programSpec.storageBounds);
  // The harness is written first: the unit's prelude defines the run-time helpers both call.
  std::ostringstream m;
  m << "\n/* Scheduler: the current base step and the task periods. */\n"
    << "static long long cg_prog_step;\n"
    << "static const long long cg_prog_period[" << nt << "] = {";
  for (size_t t = 0; t < nt; ++t) m << (t ? ", " : "") << (programSpec.taskPeriods.empty() ? 1 : programSpec.taskPeriods[t]);
  m << "};\n"
    << "static int cg_prog_hits(int task) {\n"
    << "  return task >= 0 && task < " << nt << " && cg_prog_step % cg_prog_period[task] == 0;\n}\n"
    << "static int cg_prog_special_hit(int taskA, int taskB) {\n  (void)taskA;\n  return cg_prog_hits(taskB);\n}\n";
  if (!programSpec.enables.empty()) {
    // Enabled subsystems: whether each block's enabling signal is on, as the engine reads it.
    m << "\n/* Enabled blocks: on while element 0 of the enabling signal is on. */\n#include <string.h>\n";
    int n = 0;
    for (const BlockCodeContext *b : programSpec.blocks) {
      auto it = programSpec.enables.find(b);
      if (it == programSpec.enables.end()) continue;
      static const char *const cTypes[] = {"double",  "float",   "int8_t",   "uint8_t", "int16_t",
                                           "uint16_t", "int32_t", "uint32_t", "uint8_t"};
      const std::string v = storageExpression(*it->second.storage);
      const int id = it->second.dataTypeId;
      m << "static int cg_prog_enabled_" << n++ << "(void) {\n";
      if (id >= 0 && id <= 8)
        m << "  " << cTypes[id] << " v;\n  memcpy(&v, (const void *)&" << v << ", sizeof v);\n  return v > 0;\n";
      else
        m << "  const unsigned char *b = (const unsigned char *)&" << v << ";\n  size_t i;\n"
          << "  for (i = 0; i < sizeof " << v << " && i < 16; ++i)\n    if (b[i]) return 1;\n  return 0;\n";
      m << "}\n";
    }
    m << "static int cg_prog_was_on[" << n << "] = {";
    for (int i = 0; i < n; ++i) m << (i ? ", " : "") << 1;
    m << "};\nstatic int cg_prog_ran[" << n << "];\n";
  }
  // A block whose rate never hits within the run leaves the enable helpers uncalled; they are
  // referenced anyway, so the program compiles warning-free whatever the schedule.
  std::string enabledHelpersUsed;
  if (!programSpec.enables.empty()) {
    enabledHelpersUsed = "  (void)cg_prog_was_on;\n  (void)cg_prog_ran;\n";
    int n = 0;
    for (const BlockCodeContext *b : programSpec.blocks)
      if (programSpec.enables.count(b)) enabledHelpersUsed += "  (void)cg_prog_enabled_" + std::to_string(n++) + ";\n";
  }
  const size_t ns = programSpec.sources.size(), nk = programSpec.sinks.size();
  // The blocks' terminate functions, in block order, with the index of their block.
  std::vector<std::pair<size_t, const Function *>> terminates;
  for (size_t j = 0; j < programSpec.blocks.size(); ++j)
    if (const Function *f = programSpec.blocks[j]->function("terminate")) terminates.emplace_back(j, f);
  auto calls = [&](const char *role, const std::string &ind) {
    std::string s;
    for (const BlockCodeContext *b : programSpec.blocks)
      if (const Function *f = b->function(role)) s += ind + f->name + "();\n";
    return s;
  };

  // As the engine does, every block whose start has begun is terminated however the run ends (a
  // stop, a source that ends early), so that what its start took (devices, libraries) is given
  // back; the files the program opened are closed on every road out.
  m << "\n/* Program: reads the sources, runs the blocks step by step, writes the sinks. */\n"
    << "static FILE *cg_prog_src[" << (ns ? ns : 1) << "];\n"
    << "static FILE *cg_prog_snk[" << (nk ? nk : 1) << "];\n" << (tuned ? "static FILE *cg_prog_tun;\n" : "")
    << "/* The exit status: the first failure's. */\n"
    << "static int cg_prog_status;\n";
  if (!terminates.empty())
    m << "/* Blocks, in execution order, whose start has begun: these are terminated. */\n"
      << "static int cg_prog_started;\n";
  m << "\n/* A run-time error stopped the program: its message, unless an earlier failure stands. */\n"
    << "static void cg_prog_stopped(void) {\n"
    << "  if (cg_prog_status != 0) return;\n"
    << "  fprintf(stderr, \"run stopped: %s\\n\", cg_rt_error_text ? cg_rt_error_text : \"error\");\n"
    << "  cg_prog_status = 3;\n}\n";
  m << heapStorageFunctions(heap);

  // The run: start, initialize and the steps.
  m << "\n/* Start, initialize and the steps: 0, 4 when a source or the tuning ends early, 5 when a sink\n"
    << "   cannot be written. */\n"
    << "static int cg_prog_run(long long steps) {\n  long long k;\n";
  size_t marked = 0;  // the count of started blocks the program has set so far
  for (size_t j = 0; j < programSpec.blocks.size(); ++j) {
    const Function *f = programSpec.blocks[j]->function("start");
    if (!f) continue;
    if (!terminates.empty()) m << "  cg_prog_started = " << (marked = j + 1) << ";\n";
    m << "  " << f->name << "();\n";
  }
  if (!terminates.empty() && marked != programSpec.blocks.size())
    m << "  cg_prog_started = " << programSpec.blocks.size() << ";\n";
  m << calls("initialize", "  ");
  if (programSpec.engineSchedule) {
    m << engineScheduleLoop(programSpec, nt);
  } else {
    m << "  for (k = 0; k < steps; ++k) {\n";
    for (size_t i = 0; i < ns; ++i) {
      const std::string n = storageExpression(*programSpec.sources[i].storage);
      m << "    if (fread(&" << n << ", 1, sizeof " << n << ", cg_prog_src[" << i << "]) != sizeof " << n << ") {\n"
        << "      fprintf(stderr, \"source " << programSpec.sources[i].name << " ended at step %lld\\n\", k);\n      return 4;\n    }\n";
    }
    auto taskCalls = [&](const char *role) {
      std::string s;
      for (size_t t = 0; t < nt; ++t) {
        std::string body;
        for (const BlockCodeContext *b : programSpec.blocks) {
          auto bt = programSpec.blockTasks.find(b);
          if ((bt == programSpec.blockTasks.end() ? 0 : bt->second) == static_cast<int>(t))
            if (const Function *f = b->function(role)) body += "      " + f->name + "();\n";
          if (const Function *f = b->function(std::string(role) + "_tid" + std::to_string(t)))
            body += "      " + f->name + "();\n";
        }
        if (!body.empty()) s += "    if (cg_prog_hits(" + std::to_string(t) + ")) {\n" + body + "    }\n";
      }
      return s;
    };
    m << "    cg_prog_step = k;\n" << taskTimeUpdates(programSpec, nt, "    ") << taskCalls("output");
    for (size_t i = 0; i < nk; ++i) {
      const std::string n = storageExpression(*programSpec.sinks[i].storage);
      m << "    if (fwrite(&" << n << ", 1, sizeof " << n << ", cg_prog_snk[" << i << "]) != sizeof " << n
        << ") return 5;\n";
    }
    m << taskCalls("update") << "  }\n";
  }
  m << "  return 0;\n}\n";

  // Terminate: a terminate that stops with an error leaves the later blocks to theirs.
  if (!terminates.empty()) {
    const size_t n = terminates.size();
    m << "\n/* The blocks' terminate functions and their blocks' places in the execution order. */\n"
      << "static void (*const cg_prog_terminate_fcn[" << n << "])(void) = {";
    for (size_t t = 0; t < n; ++t) m << (t ? ", " : "") << terminates[t].second->name;
    m << "};\nstatic const int cg_prog_terminate_block[" << n << "] = {";
    for (size_t t = 0; t < n; ++t) m << (t ? ", " : "") << terminates[t].first;
    m << "};\nstatic int cg_prog_next_terminate;\n\n"
      << "/* Terminates the blocks that started, in order, each whatever the ones before it did. */\n"
      << "static void cg_prog_terminate(void) {\n"
      << "  if (setjmp(cg_rt_abort)) cg_prog_stopped();\n"
      << "  while (cg_prog_next_terminate < " << n << ") {\n"
      << "    const int t = cg_prog_next_terminate++;\n"
      << "    if (cg_prog_terminate_block[t] < cg_prog_started) cg_prog_terminate_fcn[t]();\n"
      << "  }\n}\n";
  }

  // Every file the program opened is closed; a sink that cannot be written out fails the run.
  m << "\n/* Closes the files that are open; status, or 5 when a sink cannot be written out. */\n"
    << "static int cg_prog_close(int status) {\n  int i;\n"
    << "  for (i = 0; i < " << ns << "; ++i)\n    if (cg_prog_src[i]) fclose(cg_prog_src[i]);\n"
    << "  for (i = 0; i < " << nk << "; ++i)\n"
    << "    if (cg_prog_snk[i] && fclose(cg_prog_snk[i]) != 0 && status == 0) status = 5;\n"
    << (tuned ? "  if (cg_prog_tun) fclose(cg_prog_tun);\n" : "") << "  return status;\n}\n";

  m << "\nint main(int argc, char **argv)\n{\n"
    << "  long long steps;\n  int i;\n" << enabledHelpersUsed
    << "  if (argc != " << 2 + ns + nk + (tuned ? 1 : 0) << ") {\n"
    << "    fprintf(stderr, \"usage: program STEPS SOURCE... SINK..." << (tuned ? " TUNING" : "") << "\\n\");\n    return 2;\n  }\n"
    << "  steps = strtoll(argv[1], NULL, 10);\n"
    << "  for (i = 0; i < " << ns << "; ++i)\n"
    << "    if (!(cg_prog_src[i] = fopen(argv[2 + i], \"rb\"))) {\n"
    << "      fprintf(stderr, \"cannot open source %d\\n\", i);\n      return cg_prog_close(2);\n    }\n"
    << "  for (i = 0; i < " << nk << "; ++i)\n"
    << "    if (!(cg_prog_snk[i] = fopen(argv[" << 2 + ns << " + i], \"wb\"))) {\n"
    << "      fprintf(stderr, \"cannot open sink %d\\n\", i);\n      return cg_prog_close(2);\n    }\n";
  if (tuned)
    m << "  if (!(cg_prog_tun = fopen(argv[" << 2 + ns + nk << "], \"rb\"))) {\n"
      << "    fprintf(stderr, \"cannot open the tuning file\\n\");\n    return cg_prog_close(2);\n  }\n";
  if (!heap.empty()) m << "  if (cg_prog_take_storage() != 0) return cg_prog_close(6);\n";
  m << "  cg_init_images();\n"
    << "  cg_rt_special_hit = cg_prog_special_hit;\n"
    << "  if (setjmp(cg_rt_abort)) {\n    cg_prog_stopped();\n  } else {\n"
    << "    cg_rt_abort_armed = 1;\n    cg_prog_status = cg_prog_run(steps);\n  }\n"
    << (terminates.empty() ? "" : "  cg_prog_terminate();\n")
    << "  cg_rt_abort_armed = 0;\n" << (heap.empty() ? "" : "  cg_prog_give_back_storage();\n")
    << "  return cg_prog_close(cg_prog_status);\n}\n";
  PrintOptions print;
  print.followingCode = m.str();
  return printC(unit.ctx(), print) + print.followingCode;
}

namespace {
std::vector<uint8_t> readBytes(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

ProgramRun compileAndRunProgram(ModelCodeUnit &unit, const ProgramSpec &programSpec,
                                const std::map<std::string, std::vector<uint8_t>> &sourceData, int64_t steps,
                                const CompileOptions &options) {
  ProgramRun r;
  if (steps < 0) fail("negative step count");
  r.source = assembleProgram(unit, programSpec);
  TempDir dir("cgprog");
  CompileOptions opt = options;
  const BuildInfo &bi = unit.ctx().buildInfo;
  opt.includeDirs.insert(opt.includeDirs.end(), bi.includeDirs.begin(), bi.includeDirs.end());
  opt.extraSources.insert(opt.extraSources.end(), bi.sources.begin(), bi.sources.end());
  opt.libraries.insert(opt.libraries.end(), bi.libraries.begin(), bi.libraries.end());
  opt.defines.insert(opt.defines.end(), bi.defines.begin(), bi.defines.end());
  opt.loadedLibraries.insert(opt.loadedLibraries.end(), bi.loadedLibraries.begin(), bi.loadedLibraries.end());
  CompileResult c = compileProgram(r.source, dir.path(), "program", opt);
  r.compiled = c.ok;
  if (!c.ok) {
    r.diagnostics = c.diagnostics;
    return r;
  }
  std::vector<std::string> argv{c.executable.string(), std::to_string(steps)};
  for (size_t i = 0; i < programSpec.sources.size(); ++i) {
    const fs::path p = dir.path() / ("source" + std::to_string(i) + ".bin");
    auto it = sourceData.find(programSpec.sources[i].name);
    if (it == sourceData.end()) fail("no data for source '" + programSpec.sources[i].name + "'");
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char *>(it->second.data()), static_cast<std::streamsize>(it->second.size()));
    if (!out) fail("cannot write the data of source '" + programSpec.sources[i].name + "'");
    argv.push_back(p.string());
  }
  for (size_t i = 0; i < programSpec.sinks.size(); ++i) argv.push_back((dir.path() / ("sink" + std::to_string(i) + ".bin")).string());
  ProcessResult p = runProcess(argv, dir.path(), 120);
  r.ran = p.ok();
  r.diagnostics = p.err;
  if (p.timedOut) r.diagnostics += "program timed out";
  for (size_t i = 0; i < programSpec.sinks.size(); ++i)
    r.sinks[programSpec.sinks[i].name] = readBytes(dir.path() / ("sink" + std::to_string(i) + ".bin"));
  return r;
}

namespace {
// One stored floating-point part widened to double.
double floatPart(const uint8_t *p, Type part) {
  if (part.isDouble()) {
    double v;
    std::memcpy(&v, p, 8);
    return v;
  }
  float v;
  std::memcpy(&v, p, 4);
  return v;
}
}  // namespace

SignalComparison compareSignals(const std::vector<uint8_t> &gen, const std::vector<uint8_t> &sim, Type element,
                                double tolerance) {
  SignalComparison c;
  const Type part = element.isComplex() ? element.base() : element;
  const int64_t pb = part.storageBytes();
  if (pb <= 0) fail("comparison of values of type " + element.describe());
  if (gen.size() != sim.size()) {
    c.message = "lengths differ: " + std::to_string(gen.size()) + " and " + std::to_string(sim.size()) + " bytes";
    return c;
  }
  const int64_t perElement = element.isComplex() ? 2 : 1;
  const int64_t n = static_cast<int64_t>(gen.size()) / pb;  // parts
  // A value is one number, a complex value too: its parts are compared together, so that a
  // last-bit difference of a small part of a large complex value is measured against the whole
  // value's modulus.
  for (int64_t first = 0; first < n; first += perElement) {
    const int64_t parts = std::min(perElement, n - first);
    bool same = true, nanAgainstNumber = false;
    double diff[2] = {0, 0}, simulated[2] = {0, 0};  // per part; a both-NaN part adds nothing
    for (int64_t k = 0; k < parts; ++k) {
      const uint8_t *a = gen.data() + (first + k) * pb, *b = sim.data() + (first + k) * pb;
      const bool bytesEqual = std::memcmp(a, b, static_cast<size_t>(pb)) == 0;
      if (!part.isFloat()) {
        same = same && bytesEqual;
        continue;
      }
      const double x = floatPart(a, part), y = floatPart(b, part);
      // Two not-a-number parts are the same whatever their signs and payloads: those follow the
      // operand order the C compiler picks for commutative operations, not the arithmetic.
      if (std::isnan(x) && std::isnan(y)) continue;
      simulated[k] = y;
      if (bytesEqual) continue;
      same = false;
      nanAgainstNumber = nanAgainstNumber || std::isnan(x) || std::isnan(y);
      diff[k] = x - y;
    }
    if (!same && part.isFloat() && tolerance > 0 && !nanAgainstNumber) {
      // hypot(v, 0) is |v|: a real value keeps |generated - simulated| <= tolerance * max(1, |simulated|).
      const double d = std::hypot(diff[0], diff[1]);
      if (d <= tolerance * std::max(1.0, std::hypot(simulated[0], simulated[1]))) {
        same = true;
        c.maxAbsDiff = std::max(c.maxAbsDiff, d);
      }
    }
    if (!same) {
      c.firstMismatch = first / perElement;
      c.message = "element " + std::to_string(c.firstMismatch) + " differs";
      return c;
    }
  }
  c.equal = true;
  return c;
}

std::vector<uint8_t> framesToRowMajor(const std::vector<uint8_t> &steps, int64_t rows, int64_t cols,
                                      int64_t elementBytes) {
  if (rows < 1 || cols < 1 || elementBytes < 1) fail("frame layout with a non-positive size");
  const int64_t frame = rows * cols * elementBytes;
  if (static_cast<int64_t>(steps.size()) % frame != 0) fail("sink data is not a whole number of frames");
  std::vector<uint8_t> out(steps.size());
  const int64_t n = static_cast<int64_t>(steps.size()) / frame;
  for (int64_t k = 0; k < n; ++k)
    for (int64_t c = 0; c < cols; ++c)
      for (int64_t r = 0; r < rows; ++r)
        std::memcpy(out.data() + ((k * rows + r) * cols + c) * elementBytes,
                    steps.data() + k * frame + (c * rows + r) * elementBytes, static_cast<size_t>(elementBytes));
  return out;
}

}  // namespace CG
