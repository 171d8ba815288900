// Carries nothing: its presence in the registry is the sign that the boot scene built the registry
// to the end (it is registered after the services scene controllers depend on).
#pragma once

namespace Services {

class InputService {
 public:
  InputService() = default;
};

}  // namespace Services
