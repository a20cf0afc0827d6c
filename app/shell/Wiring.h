#pragma once
// The composition root: every service that a layer asks of the layers above
// it is put in its port here, and nowhere else.

// Installs the services of the interactive program and of batch mode alike.
void InstallGameServices();
