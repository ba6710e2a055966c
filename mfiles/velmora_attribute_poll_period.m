function ms = velmora_attribute_poll_period(device, attribute)
  %VELMORA_ATTRIBUTE_POLL_PERIOD  Polling period of an attribute of a Tango device.
  %   MS = VELMORA_ATTRIBUTE_POLL_PERIOD(DEV, NAME) gives the period at which attribute NAME is polled, in
  %   milliseconds (0 when it is not polled).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     ms = velmora_attribute_poll_period('sys/tg_test/1', 'double_scalar')
  %
  %   See also VELMORA_POLL_ATTRIBUTE, VELMORA_IS_ATTRIBUTE_POLLED, VELMORA_LAST_ERROR.
  ms = gateway(describe(device, 'attribute', attribute), 35, device, attribute);
end
