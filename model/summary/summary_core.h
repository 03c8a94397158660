#pragma once
// The results summary without windows: the criteria, the summary text, the
// goodness-of-fit randomisation test, the survival probabilities and the
// per-record listing, run from an options value and callbacks. The summary
// service (the dialogue and the summary window) is an adapter that asks the
// questions and gives the callbacks; ostrivel-eval and the tests fill the
// options themselves.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/app.h"
#include "framework/services.h"

namespace ostrivel {

// What the listing question chooses: the partition of random and correlated
// mortality (form A, "Yes"), simulated data with brood covariates (form B,
// "No"), or no listing ("Cancel").
enum class SummaryListing { Partition, Simulated, None };

struct SummaryOptions {
  std::optional<int16_t> randomizations;  // at least 1; else askRandomizations
  std::optional<SummaryListing> listing;  // else askListing
  bool plots = true;                      // offer the plots (the plots callback)
};

struct SummaryCallbacks {
  std::function<void(int panel, const std::string&)> status;  // panels 1 and 2
  std::function<void()> yield;
  std::function<void(const std::string&)> show;  // the summary text as it stands
  // The abort window of the randomisations; the interrupt is AbortRequested.
  std::function<void(const std::string& caption)> showAbort;
  std::function<void()> closeAbort;
  std::function<int16_t()> askRandomizations;
  std::function<SummaryListing()> askListing;
  std::function<void()> plots;      // the plot questions and pages
  std::function<void()> offer;      // what the summary offers at its end (the bootstrap)
  std::function<void()> complete;   // "Summary complete"
};

enum class SummaryOutcome { Done, NoParameters, ListingAborted };

// Runs the summary of the best fit for task t; the text is left in
// fw.ReportText. A question without a callback takes its default: one
// randomisation, no listing.
SummaryOutcome Summary_Run(App& app, const ModelTask& t, const SummaryOptions& o,
                           const SummaryCallbacks& cb);

}  // namespace ostrivel
