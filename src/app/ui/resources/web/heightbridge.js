// Runs in a world of the application's own, which the page's scripts cannot reach: takes the
// page's height events and passes the numbers to the application, queued until the channel
// is open.
(function () {
  var queue = [];
  var bridge = null;
  var send = function (value) {
    if (bridge) bridge.report(value);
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
    waiting.forEach(function (value) { bridge.report(value); });
  });
})();
