// The controls of the native SDK stand-in: what its getters answer, which call fails next, and
// the ad results it reports (on the caller's thread, or from a Java thread of its own). Callable
// from any thread.
package trinket.standin;

import com.vexa.Interface.NativeCallback;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

public final class StandIn {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> remote = new HashMap<>();
    private static final Set<String> failNext = new HashSet<>();
    private static int channel;
    private static String serviceEmail;
    private static String screenSize;
    private static NativeCallback lastCallback;

    private StandIn() {}

    // Forgets every call, answer and callback.
    public static synchronized void reset() {
        calls.clear();
        remote.clear();
        failNext.clear();
        channel = 0;
        serviceEmail = null;
        screenSize = null;
        lastCallback = null;
    }

    public static synchronized void setChannel(int value) { channel = value; }
    public static synchronized void setServiceEmail(String value) { serviceEmail = value; }
    public static synchronized void setScreenSize(String value) { screenSize = value; }
    public static synchronized void setRemoteData(String key, String value) { remote.put(key, value); }

    // The next call of `method` (its name, as the SDK's class has it) raises an exception.
    public static synchronized void throwNext(String method) { failNext.add(method); }

    // Every call received since the last reset, one a line, in order.
    public static synchronized String calls() { return String.join("\n", calls); }
    public static synchronized int hasCallback() { return lastCallback != null ? 1 : 0; }

    // Reports `code` to the last callback on the calling thread.
    public static void report(int code) { target().onResult(code); }

    // Reports each of `codes` ("2,1,3") in turn from a new Java thread and waits for it to end.
    public static void reportFromThread(String codes) throws InterruptedException {
        NativeCallback callback = target();
        RuntimeException[] failure = new RuntimeException[1];
        Thread thread = new Thread(() -> {
            try {
                for (String code : codes.split(",")) callback.onResult(Integer.parseInt(code.trim()));
            } catch (RuntimeException e) {
                failure[0] = e;
            }
        }, "stand-in reporter");
        thread.start();
        thread.join();
        if (failure[0] != null) throw failure[0];
    }

    public static synchronized void call(String call) {
        calls.add(call);
        int open = call.indexOf('(');
        String method = open < 0 ? call : call.substring(0, open);
        if (failNext.remove(method)) throw new IllegalStateException("stand-in: " + method + " fails as asked");
    }

    public static void adCall(String call, NativeCallback callback) {
        call(call);
        synchronized (StandIn.class) { lastCallback = callback; }
    }

    public static synchronized int channel() { return channel; }
    public static synchronized String serviceEmail() { return serviceEmail; }
    public static synchronized String screenSize() { return screenSize; }
    public static synchronized String remoteData(String key) { return remote.get(key); }

    private static synchronized NativeCallback target() {
        if (lastCallback == null) throw new IllegalStateException("stand-in: no callback to report to yet");
        return lastCallback;
    }
}
