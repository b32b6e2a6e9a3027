// Runs in a world of the application's own, which the page's scripts cannot reach: takes the
// page's height events and passes the numbers to the application, queued until the channel
// is open, each with the number of the load the page came from (named at the head of the page,
// before anything of the fragment), so that a late report of a former page is not taken for
// the new one's.
(function () {
  var queue = [];
  var bridge = null;
  var load = function () {
    var meta = document.head ? document.head.querySelector('meta[name="nimbrel-load"]') : null;
    return meta ? Number(meta.getAttribute('content')) : -1;
  };
  var send = function (value) {
    if (bridge) bridge.report(value, load());
    else queue.push(value);
  };
  document.addEventListener('nimbrel-height', function (event) {
    var value = event.detail;
    if (typeof value === 'number' && isFinite(value)) send(value);
  });
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.height;
    var waiting = queue;
    queue = [];
    waiting.forEach(function (value) { bridge.report(value, load()); });
  });
})();
