function velmora_set_source(device, source)
  %VELMORA_SET_SOURCE  Set where the reads of a Tango device are served from.
  %   VELMORA_SET_SOURCE(DEV, SOURCE) sets the source of the reads of device DEV: 'device' (the
  %   device itself), 'cache' (the polling cache) or 'cache-device' (the cache, then the device), in
  %   any letter case, or 0, 1, 2; until the device is closed.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_set_source('sys/tg_test/1', 'device')
  %
  %   See also VELMORA_SOURCE, VELMORA_POLL_ATTRIBUTE, VELMORA_LAST_ERROR.
  gateway(describe(device), 22, device, source);
end
