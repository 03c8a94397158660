#include "framework/evaluation.h"

#include "framework/fuses.h"
#include "framework/model_entry.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

int32_t EvaluationSequence::Count() {
  auto& fw = app_.fw;
  fw.FunctionCalls = fw.FunctionCalls + 1;
  return fw.FunctionCalls;
}

rt::Array<double>& EvaluationSequence::Fill_Work(const double* x) {
  auto& fw = app_.fw;
  double* work = &fw.WorkParams(0);
  const double* value = &fw.ParValue(0);
  for (long i = 1; i <= fw.NPar; ++i) work[i] = value[i];
  for (long j = 1; j <= fw.NAdj; ++j) work[fw.AdjMap(j)] = x[j - 1];
  return fw.WorkParams;
}

double EvaluationSequence::Model(rt::Array<double>& P, int32_t task) {
  Apply_Fuses(app_.fw, P, Fuse_Options(app_.fw));
  double f = 0;
  MODEL_On(app_, f, P, task);
  return f;
}

double EvaluationSequence::Prior(rt::Array<double>& P) {
  auto& fw = app_.fw;
  if (fw.BayesPriorsOn != "on") return 0;
  return app_.services.priors->Calc_PriorPenalty(P);
}

double EvaluationSequence::In_Place(rt::Array<double>& P, int32_t task) {
  const double f = Model(P, task);
  return f + Prior(P);
}

double EvaluationSequence::Counted(const double* x) {
  const int32_t task = Count();
  return In_Place(Fill_Work(x), task);
}

double EvaluationSequence::Uncounted(const double* x, int32_t task) {
  return In_Place(Fill_Work(x), task);
}

double EvaluationSequence::Bayesian(const double* x, int32_t task) {
  rt::Array<double>& P = Fill_Work(x);
  const double f = Model(P, task);
  return rt::Div(f + Prior(P), app_.fw.CovConstant);
}

double EvaluationSequence::BayesianCounted(const double* x) {
  const int32_t task = Count();
  return Bayesian(x, task);
}

std::string Evaluation_ErrorText(const rt::RuntimeError& e, const std::string& during) {
  const std::string kEol = rt::vbCrLf;
  std::string what;
  switch (e.Number()) {
    case rt::kErrOverflow:
      what = "a number too large for the model's arithmetic (an exponential that overflows, or a "
             "value that must be a whole number, such as an age at laying or at fledging, "
             "outside -32768 to 32767)";
      break;
    case rt::kErrDivisionByZero:
      what = "a division by zero";
      break;
    case rt::kErrInvalidCall:
      what = "a logarithm, square root or power that cannot be formed";
      break;
    default:
      what = "an error the model does not handle";
      break;
  }
  std::string t = "The model stopped with run-time error " + std::to_string(e.Number()) + " (" +
                  e.what() + ") during " + during + ": " + what + "." + kEol + kEol;
  t += "The likely cause is a parameter value the model cannot work with: an unwise starting "
       "value, or a step size that carries a parameter far outside its sensible range." +
       kEol + kEol;
  t += "The parameter values are those from before " + during +
       ". Correct them or their step sizes and try again.";
  return t;
}

}  // namespace ostrivel
