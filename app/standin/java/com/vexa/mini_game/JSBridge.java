// Stand-in for the native SDK's entry class, written for tests and the headless runner: every
// call is recorded, every getter answers what StandIn was told, and ad results are reported
// only when StandIn is asked to, to the last callback this class was given.
package com.vexa.mini_game;

import com.vexa.Interface.NativeCallback;
import trinket.standin.StandIn;

public final class JSBridge {
    private JSBridge() {}

    public static void showVideo(NativeCallback callback) { StandIn.adCall("showVideo", callback); }
    public static void showBanner(NativeCallback callback) { StandIn.adCall("showBanner", callback); }
    public static void hideBanner() { StandIn.call("hideBanner"); }
    public static void showInter(NativeCallback callback) { StandIn.adCall("showInter", callback); }
    public static void hideInter() { StandIn.call("hideInter"); }
    public static void showInterVideo(NativeCallback callback) { StandIn.adCall("showInterVideo", callback); }

    public static void showTempInner(int left, int top, int width, int height, NativeCallback callback) {
        StandIn.adCall("showTempInner(" + left + "," + top + "," + width + "," + height + ")", callback);
    }

    public static void hideTempInner() { StandIn.call("hideTempInner"); }
    public static void showPrivacy() { StandIn.call("showPrivacy"); }
    public static void jumpLeisureSubject() { StandIn.call("jumpLeisureSubject"); }

    public static int getChannel() {
        StandIn.call("getChannel");
        return StandIn.channel();
    }

    public static String getServiceEmail() {
        StandIn.call("getServiceEmail");
        return StandIn.serviceEmail();
    }

    public static String getScreenSize() {
        StandIn.call("getScreenSize");
        return StandIn.screenSize();
    }

    public static String getRemoteData(String key) {
        StandIn.call("getRemoteData(" + key + ")");
        return StandIn.remoteData(key);
    }
}
