// STAND-INS: the Marquardt search and its derivative choice are not built yet.
#include "framework/standin.h"
#include "minimisers/install.h"

namespace ostrivel {

DerivativeChoice Choose_Derivatives(App& app) {
  app.fw.DerivMode = "N";  // stand-in
  return DerivativeChoice::Numerical;
}

SearchOutcome Run_Marquardt(App& app) {
  Size_MarquardtArrays(app.fw);
  Report_NotAvailable(app, "The Marquardt search");  // stand-in
  return SearchOutcome::Stopped;
}

void Size_MarquardtArrays(modOstrivel& fw) {
  fw.InverseWork.ReDim(0, fw.NPar, 0, fw.NPar);
  fw.HessianMatrix.ReDim(0, fw.NPar, 0, fw.NPar);
  fw.Gradient.ReDim(0, fw.NPar);
  if (fw.DerivMode == "N") fw.GridValues.ReDim(0, fw.NPar, 0, fw.NPar, 0, 2);
  if (fw.DerivMode == "A") {
    fw.ModelHessian.ReDim(0, fw.NPar, 0, fw.NPar);
    fw.ModelGradient.ReDim(0, fw.NPar);
  }
}

}  // namespace ostrivel
