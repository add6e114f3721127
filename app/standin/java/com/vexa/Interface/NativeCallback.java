// Stand-in for the native SDK's result interface: the SDK reports each ad result through it.
package com.vexa.Interface;

public interface NativeCallback {
    void onResult(int adState);
}
