/*
 * Carries calls between C++ and a Java VM in both directions. Start loads or joins the VM and
 * fills the globals that the rest reads, so it has to succeed first. An outgoing call goes through
 * CallStatic, which attaches the thread, builds JNI values and a signature from the arguments,
 * runs the method and turns a Java exception into a JavaError. A proxy argument travels as the
 * address of a ProxyHandle, which Java hands back to NativeCall for a call and to NativeRelease at
 * the end; gHandles lists these handles so that a bridge's destructor can empty its own.
 */
#include "engine/java/jni/JniBridge.h"

#include <dlfcn.h>
#include <jni.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace engine {

namespace {

using CreateVmFn = jint(JNICALL*)(JavaVM**, void**, void*);
using CreatedVmsFn = jint(JNICALL*)(JavaVM**, jsize, jsize*);

constexpr const char* kProxyClass = "trinket/bridge/NativeProxy";

// The process's VM and what every call needs from it; set once under gStartMutex.
std::mutex gStartMutex;
JavaVM* gVm = nullptr;
// Class references kept here are global, since a local one is valid just on the thread and in the
// call that made it.
jclass gProxyClass = nullptr;
jmethodID gProxyCreate = nullptr;
jclass gIntegerClass = nullptr;
jmethodID gIntValue = nullptr;
jmethodID gThrowableToString = nullptr;
jclass gRuntimeException = nullptr;

// One C++ object as Java holds it. Java's calls lock it; the bridge's end empties it.
struct ProxyHandle {
  // Recursive, so an OnCall that leads Java to call the same proxy again on the same thread does
  // not block on itself.
  std::recursive_mutex mutex;
  std::shared_ptr<JavaProxy> target;
  // Compared with a bridge's address, not followed, to find the handles that bridge made.
  const JniBridge* owner = nullptr;
};
// Never destroyed: the VM's threads may release a proxy while the process is exiting.
std::mutex& gHandlesMutex = *new std::mutex;
std::unordered_set<ProxyHandle*>& gHandles = *new std::unordered_set<ProxyHandle*>;

// A thread that we attached leaves the VM when it ends.
struct ThreadAttachment {
  // Stays false on a thread the VM already knew, which is not ours to detach.
  bool attached = false;
  ~ThreadAttachment() {
    if (attached && gVm) gVm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment tAttachment;

JNIEnv* Env() {
  JNIEnv* env = nullptr;
  const jint got = gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
  if (got == JNI_OK) return env;
  if (got != JNI_EDETACHED) throw std::runtime_error("the Java VM refused this thread");
  // Attached as a daemon, so the VM does not wait for this thread when it shuts down.
  if (gVm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
    throw std::runtime_error("could not attach this thread to the Java VM");
  tAttachment.attached = true;
  return env;
}

// Java texts are UTF-16; ours are UTF-8 (JNI's own "UTF" is a modified form, so we convert here).
jstring ToJava(JNIEnv* env, const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // U+FFFD stands unless a sequence decodes; with length 1 a bad byte is replaced alone and
    // decoding resumes at the next one.
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b >> 5) == 0x6 || (b >> 4) == 0xE || (b >> 3) == 0x1E) {
      // The lead byte gives the length and its low bits start the value: C3 A9 has length 2,
      // starts with 3 and becomes (3 << 6) | 29 = E9 in hexadecimal.
      len = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
      char32_t v = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
      bool ok = i + len <= text.size();
      for (size_t k = 1; ok && k < len; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        ok = (c >> 6) == 0x2;
        v = (v << 6) | (c & 0x3F);
      }
      if (ok && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) cp = v;
      else len = 1;
    }
    if (cp >= 0x10000) {
      // Beyond 16 bits a character takes a surrogate pair: 1F600 less 10000 is F600, whose upper
      // bits give D83D and lower ten DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return env->NewString(reinterpret_cast<const jchar*>(out.data()), static_cast<jsize>(out.size()));
}

std::string ToUtf8(JNIEnv* env, jstring text) {
  const jsize n = env->GetStringLength(text);
  std::u16string units(static_cast<size_t>(n), u'\0');
  env->GetStringRegion(text, 0, n, reinterpret_cast<jchar*>(units.data()));
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // Undoes the pair: D83D DE00 gives 10000 + F400 + 200 = 1F600 in hexadecimal. A lone half
      // becomes U+FFFD below.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// Clears the pending exception and says what it was.
std::string TakeException(JNIEnv* env) {
  jthrowable thrown = env->ExceptionOccurred();
  // Cleared before toString is called, because JNI allows hardly any call while an exception is
  // pending.
  env->ExceptionClear();
  if (!thrown) return "a Java exception";
  auto text = static_cast<jstring>(env->CallObjectMethod(thrown, gThrowableToString));
  if (env->ExceptionCheck() || !text) {
    env->ExceptionClear();
    return "a Java exception";
  }
  return ToUtf8(env, text);
}

std::string Slashed(std::string_view dotted) {
  std::string name(dotted);
  std::replace(name.begin(), name.end(), '.', '/');
  return name;
}

// Local references of one call die with it.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
    if (env_->PushLocalFrame(capacity) != 0) throw std::runtime_error("the Java VM is out of memory");
  }
  // Null lets no reference outlive the frame, so results must be turned into C++ values before it
  // ends.
  ~LocalFrame() { env_->PopLocalFrame(nullptr); }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
};

// Java's way into a proxy; handleBits is the address of its ProxyHandle. An argument that is
// neither null nor an Integer is read as a String. C++ exceptions must not unwind into the VM, so
// they are left pending as a RuntimeException, which Java sees once this function returns.
void JNICALL NativeCall(JNIEnv* env, jclass, jlong handleBits, jstring method, jobjectArray args) {
  try {
    auto* handle = reinterpret_cast<ProxyHandle*>(handleBits);
    const std::string name = ToUtf8(env, method);
    std::vector<JavaValue> values;
    const jsize n = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < n; ++i) {
      jobject value = env->GetObjectArrayElement(args, i);
      if (!value) values.emplace_back(nullptr);
      else if (env->IsInstanceOf(value, gIntegerClass)) values.emplace_back(static_cast<int32_t>(env->CallIntMethod(value, gIntValue)));
      else values.emplace_back(ToUtf8(env, static_cast<jstring>(value)));
      env->DeleteLocalRef(value);
    }
    // Held throughout OnCall: calls to one proxy from different threads run one at a time, and the
    // bridge's destructor waits for a running one. Once the target is empty, a call is dropped
    // without an error.
    const std::lock_guard lock(handle->mutex);
    if (handle->target) handle->target->OnCall(name, values);
  } catch (const std::exception& e) {
    env->ThrowNew(gRuntimeException, e.what());
  } catch (...) {
    env->ThrowNew(gRuntimeException, "a C++ exception of unknown type");
  }
}

void JNICALL NativeRelease(JNIEnv*, jclass, jlong handleBits) {
  auto* handle = reinterpret_cast<ProxyHandle*>(handleBits);
  {
    // Taken out of the set before it is deleted, so a bridge's destructor walking the set cannot
    // meet a freed handle.
    const std::lock_guard lock(gHandlesMutex);
    gHandles.erase(handle);
  }
  delete handle;  // the C++ object goes with it unless someone else still shares it
}

jclass GlobalClass(JNIEnv* env, const char* name) {
  jclass local = env->FindClass(name);
  if (!local) throw std::runtime_error(std::string("the Java VM has no class ") + name + ": " + TakeException(env));
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

// Every argument as JNI wants it, and the signature it implies.
struct PreparedArgs {
  std::vector<jvalue> values;
  std::string signature;
};

}  // namespace

std::filesystem::path JniBridge::DefaultJvmLibrary() { return TRINKET_JVM_LIBRARY; }

// The lock spans the whole setup, so two first calls cannot both create a VM. Once gVm is set,
// options is not consulted.
std::unique_ptr<JniBridge> JniBridge::Start(const JniOptions& options) {
  const std::lock_guard lock(gStartMutex);
  if (!gVm) {
    const std::filesystem::path library = options.jvmLibrary.empty() ? DefaultJvmLibrary() : options.jvmLibrary;
    void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!lib) throw std::runtime_error("no Java VM found (" + library.string() + "): " + dlerror());
    auto created = reinterpret_cast<CreatedVmsFn>(dlsym(lib, "JNI_GetCreatedJavaVMs"));
    auto create = reinterpret_cast<CreateVmFn>(dlsym(lib, "JNI_CreateJavaVM"));
    if (!created || !create) throw std::runtime_error(library.string() + " is no Java VM library");

    JavaVM* vm = nullptr;
    jsize count = 0;
    // A VM already in the process is joined as it is: the class path and options below apply just
    // to one created here.
    if (created(&vm, 1, &count) != JNI_OK || count == 0) {
      std::string classPath = "-Djava.class.path=";
      for (size_t i = 0; i < options.classPath.size(); ++i) {
        if (i) classPath += ':';
        classPath += options.classPath[i].string();
      }
      // A small serial heap: the bridge carries a few objects, and the machine is shared.
      std::vector<std::string> texts = {classPath, "-Xmx64m", "-XX:+UseSerialGC", "-Xshare:auto"};
      texts.insert(texts.end(), options.vmOptions.begin(), options.vmOptions.end());
      std::vector<JavaVMOption> vmOptions(texts.size());
      // The options point into the strings of texts, which must therefore stay unchanged until the
      // VM has been created.
      for (size_t i = 0; i < texts.size(); ++i) vmOptions[i].optionString = texts[i].data();
      JavaVMInitArgs init{};
      init.version = JNI_VERSION_1_8;
      init.nOptions = static_cast<jint>(vmOptions.size());
      init.options = vmOptions.data();
      // An option the VM does not know makes the start fail instead of being skipped.
      init.ignoreUnrecognized = JNI_FALSE;
      JNIEnv* env = nullptr;
      if (create(&vm, reinterpret_cast<void**>(&env), &init) != JNI_OK)
        throw std::runtime_error("the Java VM did not start (" + library.string() + ")");
    }
    gVm = vm;
    JNIEnv* env = Env();
    jclass proxy = env->FindClass(kProxyClass);
    if (!proxy) {
      const std::string why = TakeException(env);
      throw std::runtime_error(std::string("the bridge's jar (") + BridgeJarName() + ") is not on the class path: " + why);
    }
    // Static on the Java side: call(long, String, Object[]) and release(long), both void. The
    // signatures must match the Java declarations and the C++ parameters after JNIEnv and jclass.
    const JNINativeMethod natives[] = {
        {const_cast<char*>("call"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)V"),
         reinterpret_cast<void*>(&NativeCall)},
        {const_cast<char*>("release"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&NativeRelease)},
    };
    if (env->RegisterNatives(proxy, natives, 2) != 0)
      throw std::runtime_error("NativeProxy's native methods did not register: " + TakeException(env));
    gProxyClass = static_cast<jclass>(env->NewGlobalRef(proxy));
    env->DeleteLocalRef(proxy);
    gProxyCreate = env->GetStaticMethodID(gProxyClass, "create", "(Ljava/lang/String;J)Ljava/lang/Object;");
    gIntegerClass = GlobalClass(env, "java/lang/Integer");
    gIntValue = env->GetMethodID(gIntegerClass, "intValue", "()I");
    jclass throwable = env->FindClass("java/lang/Throwable");
    gThrowableToString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    env->DeleteLocalRef(throwable);
    gRuntimeException = GlobalClass(env, "java/lang/RuntimeException");
    if (!gProxyCreate || !gIntValue || !gThrowableToString)
      throw std::runtime_error("the Java VM lacks a method the bridge needs: " + TakeException(env));
  }
  return std::unique_ptr<JniBridge>(new JniBridge());
}

JniBridge::~JniBridge() {
  // Java may hold our objects for a long time yet: from now on its calls reach nothing, and what
  // they referred to goes here, on the thread that ends the bridge.
  std::vector<std::shared_ptr<JavaProxy>> targets;
  {
    const std::lock_guard lock(gHandlesMutex);
    for (ProxyHandle* handle : gHandles) {
      if (handle->owner != this) continue;
      const std::lock_guard handleLock(handle->mutex);
      // Just the target moves out; the handle stays allocated and listed, because Java still holds
      // its address and releases it later. The vector is declared outside the locked block, so a
      // proxy whose last owner it is gets destroyed after the locks are released.
      targets.push_back(std::move(handle->target));
      handle->owner = nullptr;
    }
  }
}

namespace {

// Shared by the typed calls: result is the signature of the return type, and invoke makes the
// matching JNI call and converts its answer.
template <class Invoke>
auto CallStatic(const JniBridge* bridge, std::string_view className, std::string_view method,
                const std::vector<JavaArg>& args, const char* result, Invoke invoke) {
  const std::string cls(className);
  const std::string name(method);
  JNIEnv* env = nullptr;
  try {
    env = Env();
  } catch (const std::exception& e) {
    throw JavaError(cls, name, e.what());
  }
  // Leaves room for two references per argument, as a proxy needs its interface name and its Java
  // object: 3 arguments ask for 22. The frame is popped on a throw as well.
  const LocalFrame frame(env, static_cast<jint>(16 + 2 * args.size()));

  jclass type = env->FindClass(Slashed(className).c_str());
  if (!type) throw JavaError(cls, name, "no such class (" + TakeException(env) + ")");

  PreparedArgs prepared;
  prepared.signature = "(";
  for (const JavaArg& arg : args) {
    jvalue value{};
    if (const auto* i = std::get_if<int32_t>(&arg)) {
      value.i = *i;
      prepared.signature += "I";
    } else if (const auto* text = std::get_if<std::optional<std::string>>(&arg)) {
      value.l = *text ? ToJava(env, **text) : nullptr;
      prepared.signature += "Ljava/lang/String;";
    } else {
      const auto& target = std::get<std::shared_ptr<JavaProxy>>(arg);
      if (!target) throw JavaError(cls, name, "a proxy argument is null");
      auto* handle = new ProxyHandle{};
      handle->target = target;
      handle->owner = bridge;
      {
        // Listed before Java learns the address, so a release finds the handle in the set.
        const std::lock_guard lock(gHandlesMutex);
        gHandles.insert(handle);
      }
      jstring iface = ToJava(env, target->InterfaceName());
      value.l = env->CallStaticObjectMethod(gProxyClass, gProxyCreate, iface, reinterpret_cast<jlong>(handle));
      if (env->ExceptionCheck() || !value.l) {
        const std::string why = TakeException(env);
        // No Java object came back to release the handle, so it is given up here. target refers to
        // the caller's argument and stays readable.
        NativeRelease(env, nullptr, reinterpret_cast<jlong>(handle));
        throw JavaError(cls, name, "no proxy for " + target->InterfaceName() + " (" + why + ")");
      }
      // The Java method must declare exactly this interface as its parameter type, since JNI
      // matches signatures literally.
      prepared.signature += "L" + Slashed(target->InterfaceName()) + ";";
    }
    prepared.values.push_back(value);
  }
  // An integer and a text passed to a void method give (ILjava/lang/String;)V.
  prepared.signature += ")";
  prepared.signature += result;

  jmethodID id = env->GetStaticMethodID(type, name.c_str(), prepared.signature.c_str());
  if (!id) throw JavaError(cls, name, "no static method " + prepared.signature + " (" + TakeException(env) + ")");
  auto answer = invoke(env, type, id, prepared.values.data());
  // JNI calls return normally even when Java threw, so the answer counts just after this check.
  if (env->ExceptionCheck()) throw JavaError(cls, name, TakeException(env));
  return answer;
}

}  // namespace

void JniBridge::StaticVoid(std::string_view className, std::string_view method, const std::vector<JavaArg>& args) {
  CallStatic(this, className, method, args, "V", [](JNIEnv* env, jclass type, jmethodID id, const jvalue* values) {
    env->CallStaticVoidMethodA(type, id, values);
    // A dummy, because CallStatic stores and returns what invoke gives it.
    return 0;
  });
}

int32_t JniBridge::StaticInt(std::string_view className, std::string_view method, const std::vector<JavaArg>& args) {
  return CallStatic(this, className, method, args, "I", [](JNIEnv* env, jclass type, jmethodID id, const jvalue* values) {
    return static_cast<int32_t>(env->CallStaticIntMethodA(type, id, values));
  });
}

std::optional<std::string> JniBridge::StaticString(std::string_view className, std::string_view method,
                                                       const std::vector<JavaArg>& args) {
  return CallStatic(this, className, method, args, "Ljava/lang/String;",
                    [](JNIEnv* env, jclass type, jmethodID id, const jvalue* values) -> std::optional<std::string> {
                      auto text = static_cast<jstring>(env->CallStaticObjectMethodA(type, id, values));
                      // With an exception pending the empty result is a placeholder: CallStatic
                      // sees the exception and throws. Otherwise it means Java returned null.
                      if (env->ExceptionCheck() || !text) return std::nullopt;
                      return ToUtf8(env, text);
                    });
}

}  // namespace engine
