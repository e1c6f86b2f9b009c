// iOSApplication: platform switches for the scripts; there is nothing to switch on this platform.
#pragma once

class iOSApplication {
public:
    static void setHomeIndicatorState(bool isShow) {}
    static void setStatusBarState(bool isShow) {}
};
