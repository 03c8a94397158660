#pragma once
// The texts of the bootstrap's three files: the bootstrap data set (the data
// file layout the reader reads back), the bootstrapped parameter values
// (".bpv") and the bootstrapped survival estimates (".bse"); and where the
// bootstrap data sets are written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/bootstrap/accumulators.h"
#include "model/modTALIV.h"
#include "platform/runtime/rarray.h"

namespace ostrivel {

// The simulated data set in the brood survival data file layout, lines ended
// by CR LF: the design of the data in memory (years, broods, visits, days,
// hatch days, ages, covariates, codes as stored), each observed count replaced
// by the simulated count of its visit. A count missing in the data stays
// missing (-999), so every replicate holds the same terms as the original;
// a visit the simulation did not reach is written 0 after a brood died out,
// -999 otherwise.
std::string BootData_Text(const modTALIV& m);

// The data sets of a run, one after another. Text(m) is BootData_Text(m);
// while the data set (its change number, modTALIV::DataGeneration, and its
// layout) stays the one the last text was formed for, only the counts are
// written anew into that text: the fields of the design are formatted once.
class BootDataWriter {
 public:
  const std::string& Text(const modTALIV& m);

 private:
  std::string text_;
  std::vector<std::size_t> countAt_;  // each line's count field in text_
  std::uint64_t generation_ = 0;
  const NestLayout* layout_ = nullptr;
  int16_t nCov_ = 0, firstYear_ = 0, lastYear_ = 0;
};

// The header line of the bootstrapped parameter value file and one line per
// accepted replicate 1..nBoot, CR LF each.
std::string BootParams_Text(const BootAccumulators& acc, int nBoot,
                            const rt::Array<int16_t>& adjMap);

// The header of the bootstrapped survival estimates file for D' (no line end).
std::string BootSurvival_Header(int bootFledgeAge);
// The whole survival estimates file over the data in memory, CR LF each line.
std::string BootSurvival_Text(const modTALIV& m, const BootAccumulators& acc, int bootFledgeAge);

// The name of replicate b's data set in folder: "BootstrappedData", b in five
// digits, "_", the six digits of r (0..1000000, the last written "100000")
// and ".dat".
std::string BootData_FileName(const std::string& folder, int b, long r);

// The folder the bootstrap data sets go to: a folder "bootstrap" beside the
// data file when it can be made and written, else a folder "bootstrap" in
// fallback (the user's data folder). "" when neither can be written.
std::string Bootstrap_Folder(const std::string& dataFile, const std::string& fallback);

// Makes the folder when missing; true when it can be written to.
bool Writable_Folder(const std::string& dir);

// The per-user data folder of the program ($XDG_DATA_HOME or
// ~/.local/share, then "Ostrivel").
std::string User_DataFolder();

// A file name with its extension: name unchanged when its last four
// characters are exactly ext (case counts), else name & ext.
std::string With_Extension(const std::string& name, const std::string& ext);

}  // namespace ostrivel
