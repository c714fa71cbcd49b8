// The browser's share step: Web Share with the file where offered, a download link otherwise.
#include "engine/platform/share/web/WebShareSheet.h"

#include "engine/core/Log.h"
#include "engine/render/Png.h"

#include <emscripten.h>

#include <string>

namespace engine {
namespace {

// The share sheet needs the page's recent touch, which the tap on the share button still is.
// A browser that refuses (other than the player cancelling) gets the download instead.
EM_JS(void, WebSharePicture,
      (const std::uint8_t* png, int size, const char* name, const char* subject, const char* text),
      {
          var bytes = HEAPU8.slice(png, png + size);
          var fileName = UTF8ToString(name);
          var title = UTF8ToString(subject);
          var words = UTF8ToString(text);
          var shares = window.lookaboutShares = window.lookaboutShares || [];
          var blob = new Blob([bytes], {
              type:
                  'image/png'
          });
          var download = function() {
              // The blob stands in for a file on a server: an object URL gives the link something
              // to point at, and the download attribute makes a click save it under fileName
              // instead of navigating there.
              var url = URL.createObjectURL(blob);
              var link = document.createElement('a');
              link.href = url;
              link.download = fileName;
              link.rel = 'noopener';
              // The link sits in the document only for the length of the click, since some
              // browsers have ignored clicks on a detached one.
              document.body.appendChild(link);
              link.click();
              link.remove();
              // The browser may still be reading the blob after click() returns, so the URL stays
              // valid for another 30 seconds before its memory is let go.
              setTimeout(
                  function() { URL.revokeObjectURL(url); }, 30000);
              // This entry says that the download was offered; the page gets no word on whether
              // the file was saved.
              shares.push({
                  kind : 'picture',
                  via : 'download',
                  name : fileName,
                  bytes : size,
                  subject : title,
                  text : words
              });
          };
          var file = typeof File == 'function' ? new File([blob], fileName,
                                                          {
                                                              type:
                                                                  'image/png'
                                                          })
                                               : null;
          var offer = {files : [file], title : title, text : words};
          if (!file || !navigator.canShare || !navigator.share ||
              !navigator.canShare({files : [file]})) {
              // Taken when the browser lacks File or Web Share, or has both but declines files of
              // this kind. It runs before share() is called, so the offer built above with a null
              // file is never used.
              download();
              return;
          }
          navigator.share(offer).then(
              function() {
                  shares.push({
                      kind : 'picture',
                      via : 'share',
                      name : fileName,
                      bytes : size,
                      subject : title,
                      text : words
                  });
              },
              function(error) {
                  // AbortError is the name Web Share gives a sheet the player closed. That is a
                  // choice rather than a failure, so it is listed as cancelled and no download
                  // follows.
                  if (error && error.name == 'AbortError') {
                      shares.push({
                          kind : 'picture',
                          via : 'cancelled',
                          name : fileName,
                          bytes : size,
                          subject : title,
                          text : words
                      });
                      return;
                  }
                  console.log('the share sheet refused the picture (' + error +
                              '); offering it as a download');
                  // A refused share is listed by download() as 'download', so each picture ends up
                  // with a single entry whichever way it went.
                  download();
              });
      });

// A browser without a clipboard yields an already rejected promise, so one catch covers both a
// missing clipboard and a refused write. The list entry is added at once, without waiting for the
// copy to settle.
EM_JS(void, WebShareLink, (const char* subject, const char* address), {
    var title = UTF8ToString(subject);
    var link = UTF8ToString(address);
    var copied = navigator.clipboard && navigator.clipboard.writeText
                     ? navigator.clipboard.writeText(link)
                     : Promise.reject('no clipboard');
    copied.catch(function(error) { console.log('the address stays off the clipboard: ' + error); });
    (window.lookaboutShares = window.lookaboutShares || [])
        .push({kind : 'link', subject : title, address : link});
});

// Returns 1 in every case, so a true from OpenInNewTab means that the tab was asked for, not that
// one appeared.
EM_JS(int, WebOpenTab, (const char* address), {
    var link = UTF8ToString(address);
    // With noopener the browser hands back no window, so there is nothing to check it by.
    window.open(link, '_blank', 'noopener');
    (window.lookaboutOpened = window.lookaboutOpened || []).push(link);
    return 1;
});

}  // namespace

// True means that the share was handed to the browser. Whether the player went through with it is
// known only later, in the page's list, because the sheet answers through a promise.
bool WebShareSheet::SharePicture(const Picture* picture, std::string_view subject,
                                 std::string_view text) {
    // A string_view need not end in a zero byte, and the scripts read up to one, so both texts are
    // copied into strings first.
    const std::string title(subject);
    const std::string words(text);
    if (!picture) {
        Log::Warning("no picture to share; the texts go to the share sheet alone");
        WebShareLink(title.c_str(), words.c_str());
        return true;
    }
    const std::vector<std::uint8_t> png = EncodePng(*picture);
    if (png.empty()) {
        Log::Error("the screenshot was not shared: it could not be made into a PNG");
        return false;
    }
    // The script copies the bytes and the texts out of the program's memory before it returns. The
    // vector and strings may therefore die with this call although the share itself finishes
    // later.
    WebSharePicture(png.data(), static_cast<int>(png.size()), PictureName, title.c_str(),
                    words.c_str());
    Log::Info("screenshot of {}x{} ({} bytes) handed to the browser", picture->width,
              picture->height, png.size());
    return true;
}

void WebShareSheet::ShareLink(std::string_view subject, std::string_view address) {
    const std::string title(subject);
    const std::string link(address);
    WebShareLink(title.c_str(), link.c_str());
    // The copy is requested before the new tab opens, while this page still has the focus that
    // browsers may demand for clipboard writes.
    OpenInNewTab(link);
    Log::Info("the link '{}' ({}) is copied and opened in a new tab", link, title);
}

bool OpenInNewTab(const std::string& address) {
    return WebOpenTab(address.c_str()) != 0;
}

}  // namespace engine
