// RegisterResourceComponents: the component types that map scenes, effect templates and the
// loading template carry. Run by the loaders that read them; safe to run again.
#pragma once

void RegisterResourceComponents();
