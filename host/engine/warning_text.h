// Installs, once per process, the host catalog as the text of message-id warnings.
#pragma once

namespace engine {

void installCatalogWarningFormatter();

}  // namespace engine
