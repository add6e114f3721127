// What the bridge's tests call in Java: plain answers, failures, and a held listener that Java
// calls back on its own thread or lets go of.
package trinket.bridgetest;

public final class Target {
    public interface Listener {
        void onValue(int number, String text);
    }

    private static Listener held;

    private Target() {}

    public static int add(int a, int b) { return a + b; }
    public static String echo(String text) { return text; }
    public static int length(String text) { return text == null ? -1 : text.length(); }
    public static void fail(String message) { throw new IllegalStateException(message); }

    public static synchronized void hold(Listener listener) { held = listener; }
    public static synchronized void drop() { held = null; }
    public static synchronized void callHeld(int number, String text) { held.onValue(number, text); }

    public static void callHeldFromThread(int number) throws InterruptedException {
        Listener listener;
        synchronized (Target.class) { listener = held; }
        Thread thread = new Thread(() -> listener.onValue(number, null), "bridge test");
        thread.start();
        thread.join();
    }

    // What a Java caller sees when the C++ side fails: the exception's message, or "" for none.
    public static synchronized String callHeldAndCatch(int number) {
        try {
            held.onValue(number, "x");
            return "";
        } catch (RuntimeException e) {
            return e.getMessage();
        }
    }

    public static void collect() { System.gc(); }
}
