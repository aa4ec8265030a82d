#pragma once
// Installs the embedded stylesheet table when it is not installed yet.
void InstallResourcesIfNeeded();
