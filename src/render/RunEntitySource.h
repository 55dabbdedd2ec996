#pragma once
// RunEntitySource: the entities of an input as the conversion run hands them to a writer, so a
// picture shows exactly what a conversion carries (colours from the tables included).
#include <functional>

#include "core/ConversionRun.h"
#include "core/FormatRegistry.h"
#include "core/RunHooks.h"
#include "core/Services.h"
#include "render/EntitySource.h"

namespace quillon {

class RunEntitySource : public EntitySource {
 public:
  // inputs: the input path and format (and the multiple-Shapefile selection); no output.
  RunEntitySource(const FormatRegistry& formats, Services& services, RunHooks& hooks, RunInputs inputs)
      : m_formats(formats), m_services(services), m_hooks(hooks), m_inputs(std::move(inputs)) {}

  // Called before each pass, so a progress display can say which one runs.
  std::function<void(Pass)> on_pass;

  std::optional<Extents> stated_extents() override;
  RunSummary run(Writer& writer, Pass pass) override;

  const RunInputs& inputs() const { return m_inputs; }

 private:
  // The registry that holds the input's format: the source keeps it, never reads it.
  [[maybe_unused]] const FormatRegistry& m_formats;
  Services& m_services;
  RunHooks& m_hooks;
  RunInputs m_inputs;
};

}  // namespace quillon
