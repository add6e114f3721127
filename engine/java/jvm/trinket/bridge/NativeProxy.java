// The Java face of a C++ object: a dynamic implementation of a Java interface whose calls go to
// native code, and a cleaner that frees the C++ side once Java no longer reaches the object.
package trinket.bridge;

import java.lang.ref.Cleaner;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

public final class NativeProxy implements InvocationHandler {
    private static final Cleaner CLEANER = Cleaner.create();

    private final long handle;
    private final String interfaceName;

    private NativeProxy(long handle, String interfaceName) {
        this.handle = handle;
        this.interfaceName = interfaceName;
    }

    // Called from C++: an object implementing `interfaceName` whose calls reach `handle`.
    public static Object create(String interfaceName, long handle) throws ClassNotFoundException {
        Class<?> type = Class.forName(interfaceName, false, ClassLoader.getSystemClassLoader());
        if (!type.isInterface()) {
            throw new IllegalArgumentException(interfaceName + " is not an interface");
        }
        Object proxy = Proxy.newProxyInstance(type.getClassLoader(), new Class<?>[] {type},
                                              new NativeProxy(handle, interfaceName));
        // The action must not reach the proxy, or the proxy would never become unreachable.
        CLEANER.register(proxy, new Release(handle));
        return proxy;
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        if (method.getDeclaringClass() == Object.class) {
            switch (method.getName()) {
                case "hashCode": return System.identityHashCode(proxy);
                case "equals": return proxy == args[0];
                case "toString": return "NativeProxy(" + interfaceName + ")";
                default: throw new UnsupportedOperationException(method.getName());
            }
        }
        if (method.getReturnType() != void.class) {
            throw new UnsupportedOperationException(interfaceName + "." + method.getName()
                                                    + ": only methods without a result reach C++");
        }
        Object[] values = args == null ? new Object[0] : args;
        for (Object value : values) {
            if (value != null && !(value instanceof Integer) && !(value instanceof String)) {
                throw new UnsupportedOperationException(interfaceName + "." + method.getName()
                                                        + ": argument of type " + value.getClass().getName());
            }
        }
        call(handle, method.getName(), values);
        return null;
    }

    private static native void call(long handle, String method, Object[] args);
    private static native void release(long handle);

    private static final class Release implements Runnable {
        private final long handle;
        Release(long handle) { this.handle = handle; }
        @Override public void run() { release(handle); }
    }
}
