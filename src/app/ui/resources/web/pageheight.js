// Runs in the page's own world: the page posts its content height here, as it would to a
// script-message handler. Only the number crosses over, as an event on the document.
(function () {
  var handler = {
    postMessage: function (value) {
      document.dispatchEvent(new CustomEvent('nimbrel-height', { detail: value }));
    }
  };
  Object.freeze(handler);
  window.webkit = Object.freeze({ messageHandlers: Object.freeze({ height: handler }) });
})();
