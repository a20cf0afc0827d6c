#pragma once
// Which sanitizers the build runs under, for the few places where the program
// hands its reports or its end over to them: YRRA_SANITIZER_REPORTS in any
// sanitizer build, YRRA_THREAD_SANITIZER under ThreadSanitizer.
#if defined(__SANITIZE_THREAD__)
#define YRRA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define YRRA_THREAD_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(YRRA_THREAD_SANITIZER)
#define YRRA_SANITIZER_REPORTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define YRRA_SANITIZER_REPORTS 1
#endif
#endif
