#pragma once
// Fills the slots of core/ServiceHooks.h with the real services. Called once
// by the application before the save data is first read, and by the tests.
namespace ServiceWiring {
void install();
}
