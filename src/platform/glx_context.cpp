/*
 * Creates an OpenGL context for an X11 window through GLX, binds it to the window, and tears it
 * down again. create first checks that the window's own framebuffer configuration meets the
 * request. It then builds the context, under an X error trap, with glXCreateContextAttribsARB when
 * a version or forward compatibility is asked for and with glXCreateNewContext otherwise, and
 * makes it current. Extensions are checked against the list shared by client and server, and entry
 * points are fetched by name. keep_gl_driver_loaded pins loaded DRI driver libraries in memory.
 */
#include "platform/glx_context.h"

#include "platform/x11_connection.h"
#include "platform/x11_window.h"

#include <GL/glx.h>
#include <GL/glxext.h>
#include <dlfcn.h>
#include <link.h>

#include <sstream>
#include <string>

namespace Orv::Platform {

namespace {

// Whether the extensions that client and server both support include name.
bool has_glx_extension(X11Connection &connection, const std::string &name)
{
    // The list is separated by spaces, so whole tokens are compared: "GLX_EXT_swap_control" does
    // not match "GLX_EXT_swap_control_tear".
    const char *list = glXQueryExtensionsString(connection.get_xdisplay(), connection.get_screen());
    std::istringstream names(list ? list : "");
    for (std::string n; names >> n;)
        if (n == name)
            return true;
    return false;
}

template<class Function>
Function glx_function(const char *name)
{
    // Callers check the extension list first, so a fetched pointer is called only for a supported
    // extension.
    return reinterpret_cast<Function>(glXGetProcAddress(reinterpret_cast<const GLubyte *>(name)));
}

// The window's own configuration when it has every requested buffer.
GLXFBConfig window_config(X11Window &window, const GlxContextRequest &request)
{
    GLXFBConfig own = window.get_fb_config();
    if (!own)
        return nullptr;
    ::Display *display = window.get_connection().get_xdisplay();
    // The least that an acceptable configuration must offer: GLX_DONT_CARE leaves double buffering
    // open when it is not requested, and a size of 1 asks for at least one bit.
    const int minimum[] = {
        GLX_X_RENDERABLE, True,
        GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
        GLX_RENDER_TYPE, GLX_RGBA_BIT,
        GLX_DOUBLEBUFFER, request.doublebuffer ? True : static_cast<int>(GLX_DONT_CARE),
        GLX_ALPHA_SIZE, request.alpha ? 1 : 0,
        GLX_DEPTH_SIZE, 1,
        GLX_STENCIL_SIZE, request.stencil ? 1 : 0,
        None,
    };
    int own_id = 0;
    glXGetFBConfigAttrib(display, own, GLX_FBCONFIG_ID, &own_id);
    int count = 0;
    GLXFBConfig *configs = glXChooseFBConfig(display, window.get_connection().get_screen(), minimum, &count);
    GLXFBConfig found = nullptr;
    // The window's configuration is accepted only if GLX lists it among those meeting the minimum,
    // matched by id; otherwise no context is made.
    for (int i = 0; i < count && !found; ++i) {
        int id = 0;
        glXGetFBConfigAttrib(display, configs[i], GLX_FBCONFIG_ID, &id);
        if (id == own_id)
            found = own;
    }
    if (configs)
        XFree(configs);
    return found;
}

} // namespace

bool GlxContext::uses_attributes(const GlxContextRequest &request)
{
    // Without a version or forward compatibility the older call is used, so core_profile alone
    // does not change the path.
    return request.forward_compatible || request.major != 0;
}

std::vector<int> GlxContext::attributes(const GlxContextRequest &request)
{
    std::vector<int> list;
    const auto put = [&list](int name, int value) {
        list.push_back(name);
        list.push_back(value);
    };
    if (request.forward_compatible)
        put(GLX_CONTEXT_FLAGS_ARB, GLX_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB);
    if (request.core_profile)
        put(GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB);
    // Major 0 sends no version; 3.3 adds two pairs.
    if (request.major != 0) {
        put(GLX_CONTEXT_MAJOR_VERSION_ARB, static_cast<int>(request.major));
        put(GLX_CONTEXT_MINOR_VERSION_ARB, static_cast<int>(request.minor));
    }
    // A single 0 ends the list; forward compatibility, core profile and 3.3 together give 9 ints.
    list.push_back(0);
    return list;
}

std::unique_ptr<GlxContext> GlxContext::create(X11Window &window, const GlxContextRequest &request)
{
    X11Connection &connection = window.get_connection();
    ::Display *display = connection.get_xdisplay();
    GLXFBConfig config = window_config(window, request);
    if (!config)
        return nullptr;
    GLXContext context = nullptr;
    {
        // A refused request comes as an X error besides the null result.
        X11Connection::ErrorTrap trap(connection);
        if (uses_attributes(request)) {
            if (!has_glx_extension(connection, "GLX_ARB_create_context"))
                return nullptr;
            auto create = glx_function<PFNGLXCREATECONTEXTATTRIBSARBPROC>("glXCreateContextAttribsARB");
            const std::vector<int> list = attributes(request);
            // No context shares objects with this one, and True asks for direct rendering.
            context = create(display, config, nullptr, True, list.data());
        } else {
            context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
        }
        std::string error;
        // A context returned despite an X error is destroyed, so an error always yields null.
        if (!trap.check(error) && context) {
            glXDestroyContext(display, context);
            context = nullptr;
        }
    }
    if (!context)
        return nullptr;
    // The caller gets an object only for a context already bound to the window.
    if (!glXMakeCurrent(display, window.get_handle(), context)) {
        glXDestroyContext(display, context);
        return nullptr;
    }
    return std::unique_ptr<GlxContext>(new GlxContext(window, context));
}

GlxContext::GlxContext(X11Window &window, __GLXcontextRec *context)
    : window(window), context(context) {}

GlxContext::~GlxContext()
{
    ::Display *display = window.get_connection().get_xdisplay();
    // Unbinds before destroying, since the context may be current on this thread.
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
}

void GlxContext::swap_buffers()
{
    glXSwapBuffers(window.get_connection().get_xdisplay(), window.get_handle());
}

bool GlxContext::set_swap_interval(unsigned interval)
{
    // The server's list decides: querying the interval of a drawable whose
    // server lacks the extension can crash the client library.
    X11Connection &connection = window.get_connection();
    // EXT is tried first and sets the interval of this drawable; MESA's call takes no drawable.
    if (has_glx_extension(connection, "GLX_EXT_swap_control")) {
        glx_function<PFNGLXSWAPINTERVALEXTPROC>("glXSwapIntervalEXT")(
            connection.get_xdisplay(), window.get_handle(), static_cast<int>(interval));
        return true;
    }
    if (has_glx_extension(connection, "GLX_MESA_swap_control")) {
        glx_function<PFNGLXSWAPINTERVALMESAPROC>("glXSwapIntervalMESA")(interval);
        return true;
    }
    return false;
}

void keep_gl_driver_loaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            // RTLD_NOLOAD only takes a new reference to a library already loaded, and
            // RTLD_NODELETE keeps it mapped after its other references are dropped.
            if (name.ends_with("_dri.so"))
                dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            // Returning 0 continues the walk over every loaded object.
            return 0;
        },
        nullptr);
}

} // namespace Orv::Platform
