/*
 * Plugs the windowed forms into the core's two hooks through captureless lambdas that forward
 * their arguments unchanged.
 */
#include "core/forms/CoreFormsU.h"

#include "core/SimulatorFrameU.h"
#include "core/VormekCmdU.h"
#include "core/forms/CustTagEditU.h"
#include "core/forms/VormekDevSetupU.h"

namespace core {

void InstallCoreForms() {
  // params goes by reference: ShowTagDialog overwrites it only after Ok, so a cancelled dialog
  // leaves the caller's values as they were.
  SetShowTagDialog([](const AnsiString& title, TcustomTagParams& params, const TTagCheck& check) {
    return ShowTagDialog(title, params, check);
  });
  SetSimulatorFrameFactory([](vcl::TComponent* owner, TZelWebExt& webExt) -> IdeviceSimulatorControl* {
    return CreateSimulatorFrame(owner, webExt);
  });
}

}  // namespace core
