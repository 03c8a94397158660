#pragma once
// The assembled application: the framework's App together with the model's
// module, which it owns. main(), ostrivel-eval, the benchmarks and the tests
// build one of these; everything else takes App& (or, in the model's code,
// the modTALIV it reaches as app.tal).
#include "framework/app.h"
#include "model/modTALIV.h"

namespace ostrivel {

namespace assembly {
// Owns the model module; a base of Application so that it is built before App
// and destroyed after it (App's windows go first).
struct ModelModules {
  modTALIV talModule;
};
}  // namespace assembly

class Application : private assembly::ModelModules, public App {
 public:
  Application(rt::Ports& ports, rt::FormHost& host)
      : ModelModules(), App(ports, host, talModule, talModule) {}
};

}  // namespace ostrivel
